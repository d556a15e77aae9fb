#pragma once
#include <QString>

// Operator passwords are kept as salted hashes. Letters A-Z are folded to lower case before
// hashing, so a password still matches without regard to letter case.
namespace PasswordHash {
QString hash(const QString& password);
bool verify(const QString& password, const QString& stored);
// True when `stored` is a hash this program writes now: its scheme with its cost. A hash of
// another scheme, or one naming more time or memory, could keep a login busy for hours.
bool isOwnHash(const QString& stored);
// Tests hash many passwords; they may lower the cost of new hashes (stored hashes carry their own).
void setLowCost(bool low);
} // namespace PasswordHash
