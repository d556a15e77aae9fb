/*
 * Converts between QString and GBK bytes with Qt's string encoder and decoder, making a fresh
 * converter on each call so calls share no state.
 */
#include "core/text/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {
QByteArray encode(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int byteLength(const QString& text) {
    return int(encode(text).size());
}

QByteArray encodeTruncated(const QString& text, int maxBytes) {
    QByteArray out;
    QStringEncoder encoder("GBK");
    for (int i = 0; i < text.size();) {
        // Keep surrogate pairs together so a character is never split.
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray piece = encoder.encode(QStringView(text).mid(i, len));
        // Stops at the first piece that would not fit, so the result is always a leading part:
        // "a中" with maxBytes 2 gives only "a", since 中 needs two more bytes.
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        i += len;
    }
    return out;
}
} // namespace Gbk
