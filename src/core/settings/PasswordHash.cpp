/*
 * Hashes and checks operator passwords with libsodium's crypto_pwhash after lower-casing ASCII
 * capitals, so a check ignores their case. Each public function calls sodium_init before using the
 * library. The cost of new hashes, and the cost isOwnHash expects, both follow the low-cost
 * switch.
 */
#include "core/settings/PasswordHash.h"
#include "core/Errors.h"

#include <sodium.h>

namespace PasswordHash {
namespace {
bool g_lowCost = false;

// Only the bytes A-Z of the UTF-8 form change; bytes of multibyte characters never fall in that
// range, so other letters keep their case.
QByteArray folded(const QString& password) {
    QByteArray bytes = password.toUtf8();
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return bytes;
}

void initSodium() {
    if (sodium_init() < 0) throw AppError(QStringLiteral("密码库初始化失败"));
}

unsigned long long ops() {
    return g_lowCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t mem() {
    return g_lowCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}
} // namespace

QString hash(const QString& password) {
    initSodium();
    const QByteArray plain = folded(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), plain.size(), ops(), mem()) != 0)
        throw AppError(QStringLiteral("内存不足，无法保存密码"));
    return QString::fromLatin1(out);
}

bool isOwnHash(const QString& stored) {
    static_assert(crypto_pwhash_ALG_DEFAULT == crypto_pwhash_ALG_ARGON2ID13, "hash() writes argon2id");
    initSodium();
    // What hash() writes starts so; the rest is read, never computed, to see that it is whole.
    const QString own = QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$").arg(mem() / 1024).arg(ops());
    const QByteArray s = stored.toLatin1();
    // A character outside Latin-1 becomes '?' in s, so the round trip fails. A size below
    // crypto_pwhash_STRBYTES leaves room for the terminating NUL. needs_rehash returns 0 only when
    // the string's parameters equal these.
    return stored.startsWith(own) && s.size() < crypto_pwhash_STRBYTES && QString::fromLatin1(s) == stored &&
           crypto_pwhash_argon2id_str_needs_rehash(s.constData(), ops(), mem()) == 0;
}

void setLowCost(bool low) {
    g_lowCost = low;
}

bool verify(const QString& password, const QString& stored) {
    // An empty stored hash never matches and is never handed to libsodium.
    if (stored.isEmpty()) return false;
    initSodium();
    const QByteArray plain = folded(password);
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_verify(s.constData(), plain.constData(), plain.size()) == 0;
}
} // namespace PasswordHash
