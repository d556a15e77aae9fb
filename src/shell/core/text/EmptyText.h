#pragma once
#include <QString>

// The text as a value to bind: a null string binds NULL, which '=' never matches, so it becomes
// empty text.
inline QString EmptyNotNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}
