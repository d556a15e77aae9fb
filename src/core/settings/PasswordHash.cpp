#include "core/settings/PasswordHash.h"
#include "core/Errors.h"

#include <sodium.h>

namespace PasswordHash {
namespace {
bool g_lowCost = false;

QByteArray folded(const QString& password) {
    QByteArray bytes = password.toUtf8();
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return bytes;
}

void initSodium() {
    if (sodium_init() < 0) throw AppError(QStringLiteral("密码库初始化失败"));
}
} // namespace

QString hash(const QString& password) {
    initSodium();
    const QByteArray plain = folded(password);
    char out[crypto_pwhash_STRBYTES];
    const auto ops = g_lowCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = g_lowCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, plain.constData(), plain.size(), ops, mem) != 0)
        throw AppError(QStringLiteral("内存不足，无法保存密码"));
    return QString::fromLatin1(out);
}

void setLowCost(bool low) {
    g_lowCost = low;
}

bool verify(const QString& password, const QString& stored) {
    if (stored.isEmpty()) return false;
    initSodium();
    const QByteArray plain = folded(password);
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_verify(s.constData(), plain.constData(), plain.size()) == 0;
}
} // namespace PasswordHash
