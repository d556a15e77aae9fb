/*
 * Builds a BIFF workbook record by record in a buffer that goes to a QSaveFile each time it
 * reaches 64 KiB. XlsOpen starts the file with the opening record, the code page and the 21
 * built-in formats. Each cell record then carries the three attribute bytes set last by the
 * XlsSetCell calls, and XlsClose writes the end record, flushes and commits. The first error is
 * kept in m_error, later flushes drop their bytes, and XlsClose then cancels the save, so a failed
 * export leaves no file.
 */
#include "XlsWriter.h"
#include "Gbk.h"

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

// An unfinished file is dropped by QSaveFile itself.
XlsWriter::~XlsWriter() = default;

bool XlsWriter::XlsOpen(const QString& fileName) {
    // A file still open from an earlier export is discarded: commit after cancelWriting writes
    // nothing, so the new export starts clean.
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit(); // drops the unfinished file
    }
    m_buffer.resize(0);
    m_buffer.reserve(FlushSize + 512);
    m_failed = false;
    m_error.clear();
    // The attributes go back to zero so that cells of this file do not inherit those of the
    // previous export.
    m_attr[0] = m_attr[1] = m_attr[2] = 0;
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail(m_file.errorString());
        return false;
    }
    XlsWriteBof(0x0005, 0x0010);
    // Without it a reader takes the texts for its own desktop's code page, and Chinese turns into
    // Latin letters on any desktop that does not run GBK.
    XlsWriteCodePage(CodePage);
    // The count record comes before the formats it counts and matches the 21 entries of
    // BuiltInFormats.
    XlsWriteFormatCount(21);
    for (const char* format : BuiltInFormats)
        XlsWriteFormat(QString::fromLatin1(format));
    return !m_failed;
}

bool XlsWriter::XlsClose() {
    if (!m_file.isOpen()) return false;
    XlsWriteEof();
    flush();
    // After any failure the save is cancelled, so commit discards the file rather than leaving a
    // partial workbook.
    if (m_failed) m_file.cancelWriting();
    if (!m_file.commit()) fail(m_file.errorString());
    return !m_failed;
}

void XlsWriter::fail(const QString& error) {
    // Only the first error is kept, since it is the one that caused any later ones.
    if (!m_failed) m_error = error;
    m_failed = true;
}

void XlsWriter::flush() {
    if (m_buffer.isEmpty() || !m_file.isOpen()) return;
    // A short write counts as a failure; once failed, each later buffer is emptied without being
    // written.
    if (!m_failed && m_file.write(m_buffer) != m_buffer.size()) fail(m_file.errorString());
    m_buffer.resize(0); // keeps its capacity for the next run of records
}

void XlsWriter::XlsSetCellProtection(bool hidden, bool locked) {
    m_attr[0] = quint8((hidden ? 0x80 : 0) | (locked ? 0x40 : 0));
}

void XlsWriter::XlsSetCellFontFormat(int fontIndex, int formatIndex) {
    // The font index takes the top two bits and the format index the low six: font 1 with format 2
    // gives 64 + 2 = 66.
    m_attr[1] = quint8(fontIndex * 64 + formatIndex);
}

void XlsWriter::XlsSetCellAlignBorders(int alignment, bool shaded, bool bottom, bool top, bool right,
                                       bool left) {
    // The alignment keeps its low three bits, and the border and shading flags take the five bits
    // above them.
    m_attr[2] = quint8((alignment & 0x07) | (shaded ? 0x80 : 0) | (bottom ? 0x40 : 0) | (top ? 0x20 : 0) |
                       (right ? 0x10 : 0) | (left ? 0x08 : 0));
}

// dataLength counts everything after the 4-byte header: row and column (2 + 2), the 3 attribute
// bytes, then the value.
void XlsWriter::writeCellStart(int type, int dataLength, int row, int column) {
    XlsWriteRecordHeader(type, dataLength);
    XlsWriteWord(quint16(row));
    XlsWriteWord(quint16(column));
    XlsWriteByte(m_attr[0]);
    XlsWriteByte(m_attr[1]);
    XlsWriteByte(m_attr[2]);
}

void XlsWriter::XlsWriteIntegerCell(int row, int column, qint64 value) {
    // Values that do not fit an unsigned 16-bit word, such as -1 or 70000, are written as a double
    // number record.
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumberCell(row, column, double(value));
        return;
    }
    // 9 = 7 bytes of cell start + the 2-byte value.
    writeCellStart(RecInteger, 9, row, column);
    XlsWriteWord(quint16(value));
}

void XlsWriter::XlsWriteNumberCell(int row, int column, double value) {
    // 15 = 7 bytes of cell start + the 8-byte double.
    writeCellStart(RecNumber, 15, row, column);
    XlsWriteDouble(value);
}

QByteArray XlsWriter::encode(const QString& text) {
    // No character takes more than two bytes, so a short text fits whole; this spares a long
    // export one converter per cell.
    if (text.size() <= MaxTextBytes / 2) return m_gbk.encode(text);
    return Gbk::encodeTruncated(text, MaxTextBytes);
}

void XlsWriter::XlsWriteLabelCell(int row, int column, const QString& text) {
    const QByteArray bytes = encode(text);
    // 8 = 7 bytes of cell start + 1 length byte; a text of 4 bytes gives a record length of 12.
    writeCellStart(RecLabel, 8 + int(bytes.size()), row, column);
    XlsWriteByte(quint8(bytes.size()));
    XlsWriteText(bytes);
}

void XlsWriter::XlsWriteFormat(const QString& text) {
    const QByteArray bytes = encode(text);
    XlsWriteRecordHeader(RecFormat, 1 + int(bytes.size()));
    XlsWriteByte(quint8(bytes.size()));
    XlsWriteText(bytes);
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
    XlsWriteByte(quint8(value & 0xFF));
    XlsWriteByte(quint8(value >> 8));
}

void XlsWriter::XlsWriteByte(quint8 value) {
    // With no file open, bytes are dropped rather than buffered.
    if (!m_file.isOpen()) return;
    m_buffer.append(char(value));
    if (m_buffer.size() >= FlushSize) flush();
}

void XlsWriter::XlsWriteDouble(double value) {
    quint64 bits;
    static_assert(sizeof bits == sizeof value);
    // memcpy takes the double's bits without breaking aliasing rules; they are then stored low
    // byte first, as the stream's other words are.
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    XlsWriteText(QByteArray(bytes, 8));
}

void XlsWriter::XlsWriteText(const QByteArray& bytes) {
    if (!m_file.isOpen()) return;
    m_buffer.append(bytes);
    if (m_buffer.size() >= FlushSize) flush();
}
