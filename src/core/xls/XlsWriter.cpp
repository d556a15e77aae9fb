#include "core/xls/XlsWriter.h"

#include <QtEndian>
#include <cstring>

const char* const XlsWriter::BuiltInFormats[21] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};

namespace {
// Bytes gathered before they go to the file; cell records are small.
constexpr int FlushSize = 64 * 1024;
} // namespace

// An unfinished file is dropped with its FileReplacement.
XlsWriter::~XlsWriter() = default;

bool XlsWriter::XlsOpen(const QString& fileName) {
    m_file.reset(); // drops an unfinished file
    // Records go into a buffer of fixed size, written in place: growing a byte array for each of
    // millions of small records would cost more than the records.
    m_buffer.resize(FlushSize);
    m_used = 0;
    m_size = 0;
    m_failed = false;
    m_error.clear();
    m_changedCells = 0;
    m_attr[0] = m_attr[1] = m_attr[2] = 0;
    m_fileName = fileName;
    m_file.emplace(fileName);
    if (!m_file->open()) {
        fail(m_file->errorString());
        m_file.reset();
        return false;
    }
    XlsWriteBof(0x0005, 0x0010);
    // Without it a reader takes the texts for its own desktop's code page, and Chinese turns into
    // Latin letters on any desktop that does not run GBK.
    XlsWriteCodePage(CodePage);
    XlsWriteFormatCount(21);
    for (const char* format : BuiltInFormats)
        XlsWriteFormat(QString::fromLatin1(format));
    return !m_failed;
}

bool XlsWriter::XlsClose() {
    if (!m_file) return false;
    XlsWriteEof();
    flush();
    // A failed file is dropped by the commit, which leaves the old one in place.
    if (!m_file->commit(m_size)) fail(m_file->errorString());
    m_file.reset();
    return !m_failed;
}

void XlsWriter::fail(const QString& error) {
    if (!m_failed) m_error = error;
    m_failed = true;
}

void XlsWriter::flush() {
    if (m_used == 0) return;
    handOver(m_buffer.data(), m_used);
    m_used = 0;
}

void XlsWriter::handOver(const char* bytes, qsizetype n) {
    if (!m_file) return;
    if (!m_failed && !m_file->write(QByteArray::fromRawData(bytes, n))) fail(m_file->errorString());
    m_size += n;
}

void XlsWriter::XlsSetCellProtection(bool hidden, bool locked) {
    m_attr[0] = quint8((hidden ? 0x80 : 0) | (locked ? 0x40 : 0));
}

void XlsWriter::XlsSetCellFontFormat(int fontIndex, int formatIndex) {
    m_attr[1] = quint8(fontIndex * 64 + formatIndex);
}

void XlsWriter::XlsSetCellAlignBorders(int alignment, bool shaded, bool bottom, bool top, bool right,
                                       bool left) {
    m_attr[2] = quint8((alignment & 0x07) | (shaded ? 0x80 : 0) | (bottom ? 0x40 : 0) | (top ? 0x20 : 0) |
                       (right ? 0x10 : 0) | (left ? 0x08 : 0));
}

char* XlsWriter::cellRecord(int type, int dataLength, int row, int column, int roomAfterHead) {
    // Written in place in the buffer: an export writes millions of these small records.
    char* out = room(CellHeadBytes + roomAfterHead);
    if (!out) return nullptr;
    qToLittleEndian(quint16(type), out);
    qToLittleEndian(quint16(dataLength), out + 2);
    qToLittleEndian(quint16(row), out + 4);
    qToLittleEndian(quint16(column), out + 6);
    std::memcpy(out + 8, m_attr, 3);
    return out + CellHeadBytes;
}

void XlsWriter::XlsWriteIntegerCell(int row, int column, qint64 value) {
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumberCell(row, column, double(value));
        return;
    }
    if (char* out = cellRecord(RecInteger, 9, row, column, 2)) {
        qToLittleEndian(quint16(value), out);
        m_used += CellHeadBytes + 2;
    }
}

void XlsWriter::XlsWriteNumberCell(int row, int column, double value) {
    if (char* out = cellRecord(RecNumber, 15, row, column, 8)) {
        quint64 bits;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, out);
        m_used += CellHeadBytes + 8;
    }
}

quint32 XlsWriter::gbkOf(char16_t c) {
    if (m_gbkOf.empty()) m_gbkOf.resize(0x10000);
    quint32& known = m_gbkOf[c];
    if (known == 0) {
        const QChar ch(c);
        const QByteArray bytes = m_gbk.encode(QStringView(&ch, 1));
        known = KnownBit | quint32(bytes.size()) << 16;
        // What the converter gives for a character GBK lacks does not read back as it.
        if (QString(m_fromGbk.decode(bytes)) != QStringView(&ch, 1)) known |= LostBit;
        if (bytes.size() <= 2)
            for (int i = 0; i < bytes.size(); ++i)
                known |= quint32(quint8(bytes[i])) << (8 * i);
    }
    return known;
}

bool XlsWriter::putGbk(char16_t c, char* to, int& n) {
    const quint32 known = gbkOf(c);
    const int count = int((known >> 16) & 0xFF);
    if (n + count > MaxTextBytes) return false;
    if (known & LostBit) m_textChanged = true;
    if (count <= 2) {
        to[n] = char(known & 0xFF);
        if (count == 2) to[n + 1] = char((known >> 8) & 0xFF);
    } else {
        const QChar ch(c);
        const QByteArray bytes = m_gbk.encode(QStringView(&ch, 1));
        for (int k = 0; k < count && k < bytes.size(); ++k)
            to[n + k] = bytes[k];
    }
    n += count;
    return true;
}

int XlsWriter::encode(QStringView text, char* to) {
    // A code page of one or two bytes a character needs no converter call for each cell: the
    // bytes of each character are looked up once and kept.
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype length = text.size();
    int n = 0;
    qsizetype i = 0;
    for (; i < length; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            if (n == MaxTextBytes) break;
            to[n++] = char(c);
        } else if (QChar::isSurrogate(c)) {
            // GBK holds nothing beyond the first plane, so a pair is one '?', and so is a broken
            // one, as the converter has it; a high half at the very end it drops as unfinished.
            m_textChanged = true;
            if (QChar::isHighSurrogate(c) && i + 1 == length) return n;
            if (n == MaxTextBytes) break;
            to[n++] = '?';
            if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(in[i + 1])) ++i;
        } else if (!putGbk(c, to, n)) {
            break;
        }
    }
    // Stopped short of the end: cut.
    if (i < length) m_textChanged = true;
    return n;
}

int XlsWriter::encode(QLatin1StringView text, char* to) {
    const char* in = text.data();
    const qsizetype length = text.size();
    int n = 0;
    qsizetype i = 0;
    for (; i < length; ++i) {
        const auto c = char16_t(quint8(in[i]));
        if (c < 0x80) {
            if (n == MaxTextBytes) break;
            to[n++] = char(c);
        } else if (!putGbk(c, to, n)) {
            break;
        }
    }
    if (i < length) m_textChanged = true;
    return n;
}

template <typename Text> void XlsWriter::writeLabel(int row, int column, Text text) {
    // The text goes straight behind the head, which learns its length after it.
    char* out = cellRecord(RecLabel, 8, row, column, 1 + MaxTextBytes);
    if (!out) return;
    m_textChanged = false;
    const int n = encode(text, out + 1);
    if (m_textChanged) ++m_changedCells;
    qToLittleEndian(quint16(8 + n), out - CellHeadBytes + 2);
    out[0] = char(n);
    m_used += CellHeadBytes + 1 + n;
}

void XlsWriter::XlsWriteLabelCell(int row, int column, const QString& text) {
    writeLabel(row, column, QStringView(text));
}

void XlsWriter::XlsWriteLabelCell(int row, int column, QStringView text) {
    writeLabel(row, column, text);
}

void XlsWriter::XlsWriteLabelCell(int row, int column, QLatin1StringView text) {
    writeLabel(row, column, text);
}

void XlsWriter::XlsWriteFormat(const QString& text) {
    char bytes[MaxTextBytes];
    const int n = encode(QStringView(text), bytes);
    XlsWriteRecordHeader(RecFormat, 1 + n);
    XlsWriteByte(quint8(n));
    append(bytes, size_t(n));
}

void XlsWriter::XlsWriteFormatCount(int count) {
    XlsWriteRecordHeader(RecFormatCount, 2);
    XlsWriteWord(quint16(count));
}

void XlsWriter::XlsWriteBof(int version, int sheetType) {
    XlsWriteRecordHeader(RecBof, 4);
    XlsWriteWord(quint16(version));
    XlsWriteWord(quint16(sheetType));
}

void XlsWriter::XlsWriteCodePage(int codePage) {
    XlsWriteRecordHeader(RecCodePage, 2);
    XlsWriteWord(quint16(codePage));
}

void XlsWriter::XlsWriteEof() {
    XlsWriteRecordHeader(RecEof, 0);
}

void XlsWriter::XlsWriteRecordHeader(int type, int length) {
    XlsWriteWord(quint16(type));
    XlsWriteWord(quint16(length));
}

void XlsWriter::XlsWriteWord(quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    append(bytes, 2);
}

void XlsWriter::XlsWriteByte(quint8 value) {
    const char byte = char(value);
    append(&byte, 1);
}

void XlsWriter::XlsWriteDouble(double value) {
    quint64 bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    append(bytes, 8);
}

void XlsWriter::XlsWriteText(const QByteArray& bytes) {
    append(bytes.constData(), size_t(bytes.size()));
}

char* XlsWriter::room(int n) {
    if (!m_file) return nullptr;
    if (m_used + n > qsizetype(m_buffer.size())) flush();
    return m_buffer.data() + m_used;
}

void XlsWriter::append(const char* bytes, size_t n) {
    if (!m_file) return;
    if (m_used + qsizetype(n) > qsizetype(m_buffer.size())) {
        flush();
        if (n > m_buffer.size()) return handOver(bytes, qsizetype(n));
    }
    std::memcpy(m_buffer.data() + m_used, bytes, n);
    m_used += qsizetype(n);
}
