/*
 * Collapses CR/LF runs into one blank between text and drops them at either end, moving an
 * optional cursor position along.
 */
#include "core/text/LineBreaks.h"

namespace {
bool isBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
} // namespace

bool hasLineBreak(const QString& text) {
    for (QChar c : text)
        if (isBreak(c)) return true;
    return false;
}

QString withoutLineBreaks(const QString& text, int* position) {
    const int at = position ? *position : -1;
    int moved = -1;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        // A position on a kept character maps to that character's index in the result.
        if (i == at) moved = out.size();
        if (!isBreak(text[i])) {
            out += text[i++];
            continue;
        }
        int end = i;
        while (end < text.size() && isBreak(text[end]))
            ++end;
        if (i > 0 && end < text.size()) out += QLatin1Char(' ');
        // A position inside or just after a run lands after its blank: "a\r\nb" with position 3
        // gives "a b" and 2, before b.
        if (at > i && at <= end) moved = out.size();
        i = end;
    }
    // A position at or past the end, or one never reached, becomes the result's length.
    if (position) *position = moved < 0 ? out.size() : moved;
    return out;
}
