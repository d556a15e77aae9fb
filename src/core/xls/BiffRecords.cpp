/*
 * Reads little-endian values from BIFF records whose data may run on into CONTINUE records.
 * Stream::next collects a record's body and the bodies of the CONTINUE records right after it as
 * parts, spans of the stream's own buffer, and puts the Record's cursor (m_part, m_pos) on the
 * first byte. Plain reads cross from part to part unmarked, while unicodeString takes each
 * crossing inside its characters as the start of a new flag byte. Any read past the last part
 * throws Malformed.
 */
#include "core/xls/BiffRecords.h"

#include <QtEndian>

namespace Biff {
// Counts what is left in the current part plus the full length of each later part; parts already
// passed count nothing.
qsizetype Record::remaining() const {
    qsizetype left = partEnd() - m_pos;
    for (int i = m_part + 1; i < m_parts.size(); ++i)
        left += m_parts[i].end - m_parts[i].begin;
    return left;
}

bool Record::nextPart() {
    // At the last part the cursor stays where it is, so a read that then throws leaves it at the
    // record's end.
    if (m_part + 1 >= m_parts.size()) return false;
    m_pos = m_parts[++m_part].begin;
    return true;
}

// Plain bytes, such as a string's length and flags, run on into the continuation unmarked.
void Record::read(char* out, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        // A loop rather than a test: a CONTINUE of length zero has begin equal to end and is
        // passed over.
        while (m_pos == partEnd())
            if (!nextPart()) throw Malformed{};
        out[i] = m_data[m_pos++];
    }
}

quint8 Record::u8() {
    char c;
    read(&c, 1);
    return quint8(c);
}

quint16 Record::u16() {
    char b[2];
    read(b, 2);
    return qFromLittleEndian<quint16>(b);
}

quint32 Record::u32() {
    char b[4];
    read(b, 4);
    return qFromLittleEndian<quint32>(b);
}

double Record::f64() {
    char b[8];
    read(b, 8);
    return qFromLittleEndian<double>(b);
}

QByteArray Record::bytes(qsizetype count) {
    // Checked before allocating, so a huge count from a damaged record throws instead of taking
    // memory.
    if (count > remaining()) throw Malformed{};
    QByteArray b(count, Qt::Uninitialized);
    read(b.data(), count);
    return b;
}

void Record::skip(qsizetype count) {
    while (count > 0) {
        while (m_pos == partEnd())
            if (!nextPart()) throw Malformed{};
        const qsizetype n = qMin(count, partEnd() - m_pos);
        m_pos += n;
        count -= n;
    }
}

QString Record::unicodeString(int lengthBytes) {
    class Text : public Characters {
    public:
        void start(int length) override { text.reserve(length); }
        void append(const char* bytes, int count, bool wide) override {
            if (!wide) {
                text.append(QLatin1StringView(bytes, count));
                return;
            }
            const qsizetype at = text.size();
            text.resize(at + count);
            qFromLittleEndian<char16_t>(bytes, count, text.data() + at);
        }
        QString text;
    } out;
    unicodeString(lengthBytes, out);
    return out.text;
}

void Record::unicodeString(int lengthBytes, Characters& out) {
    // The length counts characters, not bytes. Flag bit 0 makes them two bytes wide; bit 3 adds a
    // count of formatting runs and bit 2 a size of phonetic data, read in that order.
    const int length = lengthBytes == 1 ? u8() : u16();
    const quint8 flags = u8();
    bool wide = flags & 0x01;
    const int runs = (flags & 0x08) ? u16() : 0;
    const quint32 phonetic = (flags & 0x04) ? u32() : 0;
    out.start(length);
    for (int done = 0; done < length;) {
        if (m_pos == partEnd()) {
            if (!nextPart()) throw Malformed{};
            // Each continuation says again whether the characters take one byte or two.
            wide = u8() & 0x01;
            continue;
        }
        const qsizetype width = wide ? 2 : 1;
        // Whole characters left in this part, at most those still wanted: 5 bytes of wide text
        // give 2, and the odd byte left over then gives 0.
        const int n = int(qMin<qsizetype>((partEnd() - m_pos) / width, length - done));
        if (n == 0) throw Malformed{}; // half a character before the record's end
        out.append(m_data + m_pos, n, wide);
        done += n;
        m_pos += n * width;
    }
    // Runs take 4 bytes each and, like the phonetic data, may cross parts without flag bytes.
    skip(qsizetype(runs) * 4);
    skip(phonetic);
}

QString Record::resultString() {
    const int part = m_part;
    const qsizetype pos = m_pos;
    const auto rewind = [&] {
        m_part = part;
        m_pos = pos;
    };
    if (m_parts.size() > 1) {
        // Laid out as Excel does it, each continuation with its byte of flags, when that reads
        // the record to its end: a wide text may go on in one-byte characters.
        try {
            const QString text = unicodeString(2);
            // Accepted only when nothing is left over; bytes left over point to the other layout.
            if (remaining() == 0) return text;
        } catch (const Malformed&) {
        }
        rewind();
        const int length = u16();
        const quint8 flags = u8();
        const qsizetype width = (flags & 0x01) ? 2 : 1;
        // Only Gnumeric's layout leaves exactly the characters after the first.
        if (!(flags & 0x0C) && remaining() == length * width) {
            const QByteArray bytes = this->bytes(length * width);
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                text[i] = QChar(width == 2 ? char16_t(qFromLittleEndian<quint16>(bytes.constData() + 2 * i))
                                           : char16_t(quint8(bytes[i])));
            return text;
        }
        // Neither layout fits: reading again as Excel lays it out lets its Malformed reach the
        // caller.
        rewind();
    }
    return unicodeString(2);
}

QByteArray Record::byteString(int lengthBytes) {
    const int length = lengthBytes == 1 ? u8() : u16();
    QByteArray bytes(length, Qt::Uninitialized);
    read(bytes.data(), length);
    return bytes;
}

bool Stream::next(Record& record) {
    const auto header = [this](qsizetype at, quint16* type, quint16* length) {
        if (at + 4 > m_data.size()) return false;
        *type = qFromLittleEndian<quint16>(m_data.constData() + at);
        *length = qFromLittleEndian<quint16>(m_data.constData() + at + 2);
        return true;
    };
    quint16 type, length;
    if (!header(m_pos, &type, &length)) return false;
    // The record points into the stream's buffer, which must outlive it; a reused Record drops its
    // old parts here.
    record.m_data = m_data.constData();
    record.m_type = type;
    record.m_parts.clear();
    record.m_part = 0;
    for (;;) {
        const qsizetype begin = m_pos + 4;
        if (begin + length > m_data.size()) throw Malformed{};
        record.m_parts.append({begin, begin + length});
        m_pos = begin + length;
        // Stops at the stream's end or at the first record that is not a CONTINUE, leaving m_pos
        // on that record's header.
        if (!header(m_pos, &type, &length) || type != Continue) break;
    }
    record.m_pos = record.m_parts.first().begin;
    return true;
}
} // namespace Biff
