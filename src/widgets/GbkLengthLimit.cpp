#include "widgets/GbkLengthLimit.h"
#include "core/text/Gbk.h"
#include "core/text/LineBreaks.h"

#include <QLineEdit>

GbkLengthLimit::GbkLengthLimit(QLineEdit* field, int maxBytes) : QValidator(field), m_maxBytes(maxBytes) {
    m_accepted = limited(QString(), field->text(), maxBytes);
    field->setValidator(this);
}

QValidator::State GbkLengthLimit::validate(QString& input, int& pos) const {
    // This validator takes the place of the one-line rule, so it keeps that rule too.
    if (hasLineBreak(input)) input = withoutLineBreaks(input, &pos);
    if (Gbk::byteLength(input) > m_maxBytes) input = limited(m_accepted, input, m_maxBytes, &pos);
    m_accepted = input;
    return Acceptable;
}

QString GbkLengthLimit::limited(const QString& before, const QString& after, int maxBytes, int* cursor) {
    // The inserted part ends at the cursor; before it and after it the texts agree.
    const int end = cursor ? qBound(0, *cursor, int(after.size())) : int(after.size());
    int tail = 0;
    while (tail < after.size() - end && tail < before.size() &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    int head = 0;
    while (head < after.size() - tail && head < before.size() - tail && before[head] == after[head])
        ++head;
    // Never split a surrogate pair at the edges of the inserted part.
    if (head > 0 && after[head - 1].isHighSurrogate()) --head;
    if (tail > 0 && after[after.size() - tail].isLowSurrogate()) --tail;
    const QString prefix = after.left(head);
    const QString suffix = after.right(tail);
    const QString inserted = after.mid(head, after.size() - head - tail);
    int room = maxBytes - Gbk::byteLength(prefix) - Gbk::byteLength(suffix);
    QString kept;
    for (int i = 0; i < inserted.size();) {
        const int len = inserted[i].isHighSurrogate() && i + 1 < inserted.size() ? 2 : 1;
        const QString piece = inserted.mid(i, len);
        const int bytes = Gbk::byteLength(piece);
        if (bytes > room) break;
        room -= bytes;
        kept += piece;
        i += len;
    }
    QString result = prefix + kept + suffix;
    // A text that was already too long before the edit loses its end as well.
    while (Gbk::byteLength(result) > maxBytes)
        result.chop(result.size() >= 2 && result[result.size() - 1].isLowSurrogate() ? 2 : 1);
    if (cursor) *cursor = int(qMin(prefix.size() + kept.size(), result.size()));
    return result;
}
