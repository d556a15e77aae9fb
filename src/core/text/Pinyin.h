#pragma once
#include <QString>

// What a text names: a person's first character is read as a surname (单 shàn, 曾 zēng, 区 ōu),
// an item's with its everyday reading (单人间 dān).
enum class PinyinNameKind { Person, Item };

// Pinyin initials of a name, the search key pyzjh: 张三 -> zs, 单田芳 -> stf, Tom -> Tom.
// Each Chinese character gives the lower-case first letter of its pinyin, printable ASCII stays,
// full-width letters and digits become ASCII, anything else (no reading) gives nothing.
QString PinyinInitials(const QString& text, PinyinNameKind kind = PinyinNameKind::Person);

// Builds the transliterators in the background (they take a moment to build), so that the first
// save of a run does not wait for them. PinyinInitials works at any time; called before the
// building is done, it waits for it.
void WarmUpPinyin();
