#pragma once
#include <QString>

// Makes a text one line: a run of CR and LF between two pieces of text becomes one blank, so the
// pieces stay apart; a run at the start or the end is dropped, as a blank there would be noise
// (and the settings file would lose it on reading anyway). When position points at a place in
// text (a cursor), it is moved to the same place in the result.
QString withoutLineBreaks(const QString& text, int* position = nullptr);

bool hasLineBreak(const QString& text);
