#pragma once
#include <QString>

// Pinyin initials of a name (the search key pyzjh): 张三 -> zs, Tom -> Tom.
QString PinyinInitials(const QString& text);
