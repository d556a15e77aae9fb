#include "Pinyin.h"

// Placeholder until the transliteration is built.
QString PinyinInitials(const QString& text) { return text; }
