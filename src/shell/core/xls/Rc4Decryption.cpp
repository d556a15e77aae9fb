#include "shell/core/xls/Rc4Decryption.h"
#include "shell/core/xls/BiffRecords.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <utility>

namespace Biff {
namespace {
constexpr qsizetype BlockSize = 1024;

class Rc4 {
public:
    explicit Rc4(const QByteArray& key) { rekey(key); }

    void rekey(const QByteArray& key) {
        m_i = m_j = 0;
        for (int i = 0; i < 256; ++i)
            m_s[i] = quint8(i);
        quint8 j = 0;
        for (int i = 0; i < 256; ++i) {
            j = quint8(j + m_s[i] + quint8(key[i % key.size()]));
            std::swap(m_s[i], m_s[j]);
        }
    }

    quint8 next() {
        m_i = quint8(m_i + 1);
        m_j = quint8(m_j + m_s[m_i]);
        std::swap(m_s[m_i], m_s[m_j]);
        return m_s[quint8(m_s[m_i] + m_s[m_j])];
    }

    QByteArray apply(QByteArray bytes) {
        for (char& c : bytes)
            c = char(quint8(c) ^ next());
        return bytes;
    }

private:
    quint8 m_s[256];
    quint8 m_i = 0, m_j = 0;
};

QByteArray md5(const QByteArray& bytes) {
    return QByteArray(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

// The key of each 1024-byte block of the stream comes from the password and the salt (RC4 with
// MD5, as Office 97 to 2003 encrypt by default).
class BlockKeys {
public:
    BlockKeys(const QString& password, const QByteArray& salt) {
        QByteArray utf16;
        for (const QChar c : password) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            utf16.append(b, 2);
        }
        const QByteArray h0 = md5(utf16).left(5);
        QByteArray buffer;
        for (int i = 0; i < 16; ++i)
            buffer += h0 + salt;
        m_base = md5(buffer).left(5);
    }

    QByteArray key(quint32 block) const {
        char b[4];
        qToLittleEndian(block, b);
        return md5(m_base + QByteArray(b, 4));
    }

private:
    QByteArray m_base;
};

// The key stream at increasing offsets of the stream, started again at each block.
class KeyStream {
public:
    explicit KeyStream(const BlockKeys& keys) : m_keys(keys), m_rc4(keys.key(0)) {}

    quint8 at(qsizetype offset) {
        const quint32 block = quint32(offset / BlockSize);
        if (block != m_block) {
            m_block = block;
            m_rc4.rekey(m_keys.key(block));
            m_pos = qsizetype(block) * BlockSize;
        }
        for (; m_pos < offset; ++m_pos)
            m_rc4.next();
        ++m_pos;
        return m_rc4.next();
    }

private:
    const BlockKeys& m_keys;
    Rc4 m_rc4;
    quint32 m_block = 0;
    qsizetype m_pos = 0;
};

// Records left in the clear, so that a reader finds its way before it has the key.
bool inTheClear(quint16 type) {
    enum : quint16 { UsrExcl = 0x0194, FileLock = 0x0195, InterfaceHdr = 0x00E1, RrdInfo = 0x0196, RrdHead = 0x0138 };
    switch (type) {
    case Bof:
    case FilePass:
    case UsrExcl:
    case FileLock:
    case InterfaceHdr:
    case RrdInfo:
    case RrdHead:
        return true;
    default:
        return false;
    }
}

// Record headers stay in the clear, as do the records above and the position of each sheet in
// its entry; the key stream runs on over them all the same.
void decrypt(QByteArray& stream, const BlockKeys& keys) {
    KeyStream keyStream(keys);
    char* data = stream.data();
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(data + pos);
        const quint16 length = qFromLittleEndian<quint16>(data + pos + 2);
        qsizetype begin = pos + 4;
        const qsizetype end = qMin(begin + length, stream.size());
        if (type == BoundSheet) begin += 4;
        if (!inTheClear(type))
            for (qsizetype i = begin; i < end; ++i)
                data[i] = char(quint8(data[i]) ^ keyStream.at(i));
        pos = end;
    }
}
} // namespace

bool decryptWithDefaultPassword(Record& filePass, QByteArray& stream) {
    constexpr quint16 Rc4Encryption = 1;
    if (filePass.remaining() < 2 + 4 + 48 || filePass.u16() != Rc4Encryption) return false;
    const quint16 major = filePass.u16(), minor = filePass.u16();
    if (major != 1 || minor != 1) return false;
    const QByteArray salt = filePass.bytes(16);
    const QByteArray verifier = filePass.bytes(16), verifierHash = filePass.bytes(16);
    const BlockKeys keys(QStringLiteral("VelvetSweatshop"), salt);
    Rc4 rc4(keys.key(0));
    const QByteArray plainVerifier = rc4.apply(verifier);
    if (md5(plainVerifier) != rc4.apply(verifierHash)) return false;
    decrypt(stream, keys);
    return true;
}
} // namespace Biff
