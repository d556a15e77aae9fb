#include "core/xls/Rc4Decryption.h"
#include "core/xls/BiffRecords.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <optional>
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

QByteArray le32(quint32 value) {
    char b[4];
    qToLittleEndian(value, b);
    return QByteArray(b, 4);
}

QByteArray utf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        bytes.append(b, 2);
    }
    return bytes;
}

// The key of each 1024-byte block of the stream comes from the password and the salt.
class BlockKeys {
public:
    // RC4 with MD5, as Office 97 to 2003 encrypt by default.
    static BlockKeys standard(const QString& password, const QByteArray& salt) {
        const QByteArray h0 = QCryptographicHash::hash(utf16(password), QCryptographicHash::Md5).left(5);
        QByteArray buffer;
        for (int i = 0; i < 16; ++i)
            buffer += h0 + salt;
        return BlockKeys(QCryptographicHash::Md5,
                         QCryptographicHash::hash(buffer, QCryptographicHash::Md5).left(5), 16);
    }

    // RC4 CryptoAPI with SHA-1, as Excel 2003 and later encrypt a workbook whose structure is
    // protected; a 40-bit key is padded with zeros to 128 bits.
    static BlockKeys cryptoApi(const QString& password, const QByteArray& salt, int keyBits) {
        BlockKeys keys(QCryptographicHash::Sha1,
                       QCryptographicHash::hash(salt + utf16(password), QCryptographicHash::Sha1),
                       keyBits / 8);
        if (keyBits == 40) keys.m_padTo = 16;
        return keys;
    }

    QByteArray key(quint32 block) const {
        return hash(m_base + le32(block)).left(m_keyBytes).leftJustified(m_padTo, '\0');
    }

    QByteArray hash(const QByteArray& bytes) const { return QCryptographicHash::hash(bytes, m_hash); }

private:
    BlockKeys(QCryptographicHash::Algorithm hash, const QByteArray& base, int keyBytes)
        : m_hash(hash), m_base(base), m_keyBytes(keyBytes) {}

    QCryptographicHash::Algorithm m_hash;
    QByteArray m_base;
    int m_keyBytes;
    int m_padTo = 0;
};

// What FILEPASS holds to tell whether a password opens the workbook.
struct Encryption {
    BlockKeys keys;
    QByteArray verifier, verifierHash;

    bool opens() const {
        Rc4 rc4(keys.key(0));
        const QByteArray plainVerifier = rc4.apply(verifier);
        return keys.hash(plainVerifier) == rc4.apply(verifierHash);
    }
};

std::optional<Encryption> standardEncryption(Record& filePass, const QString& password) {
    if (filePass.remaining() < 48) return std::nullopt;
    const QByteArray salt = filePass.bytes(16);
    const QByteArray verifier = filePass.bytes(16);
    return Encryption{BlockKeys::standard(password, salt), verifier, filePass.bytes(16)};
}

std::optional<Encryption> cryptoApiEncryption(Record& filePass, const QString& password) {
    constexpr quint32 Rc4Algorithm = 0x6801, Sha1Algorithm = 0x8004;
    constexpr qsizetype FixedHeader = 32, VerifierSize = 4 + 16 + 16 + 4 + 20;
    if (filePass.remaining() < 8) return std::nullopt;
    filePass.skip(4); // the header's flags, repeated
    const quint32 headerSize = filePass.u32();
    if (headerSize < FixedHeader || filePass.remaining() < qsizetype(headerSize) + VerifierSize)
        return std::nullopt;
    filePass.skip(8); // flags, extra size
    const quint32 algorithm = filePass.u32(), hash = filePass.u32();
    quint32 keyBits = filePass.u32();
    filePass.skip(headerSize - 20); // provider type, reserved, provider name
    if (keyBits == 0) keyBits = 40;
    if (algorithm != Rc4Algorithm || hash != Sha1Algorithm || keyBits < 40 || keyBits > 128 ||
        keyBits % 8 != 0 || filePass.u32() != 16)
        return std::nullopt;
    const QByteArray salt = filePass.bytes(16);
    const QByteArray verifier = filePass.bytes(16);
    if (filePass.u32() != 20) return std::nullopt;
    return Encryption{BlockKeys::cryptoApi(password, salt, int(keyBits)), verifier, filePass.bytes(20)};
}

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
    enum : quint16 {
        UsrExcl = 0x0194,
        FileLock = 0x0195,
        InterfaceHdr = 0x00E1,
        RrdInfo = 0x0196,
        RrdHead = 0x0138
    };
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
    const QString password = QStringLiteral("VelvetSweatshop");
    if (filePass.remaining() < 2 + 4 || filePass.u16() != Rc4Encryption) return false;
    const quint16 major = filePass.u16(), minor = filePass.u16();
    std::optional<Encryption> encryption;
    if (major == 1 && minor == 1)
        encryption = standardEncryption(filePass, password);
    else if (major >= 2 && major <= 4 && minor == 2)
        encryption = cryptoApiEncryption(filePass, password);
    if (!encryption || !encryption->opens()) return false;
    decrypt(stream, encryption->keys);
    return true;
}
} // namespace Biff
