#pragma once
#include <QString>

// Operator passwords are kept as salted hashes. Letters A-Z are folded to lower case before
// hashing, so a password still matches without regard to letter case.
namespace PasswordHash {
QString hash(const QString& password);
bool verify(const QString& password, const QString& stored);
} // namespace PasswordHash
