#pragma once
#include "core/FileReplacement.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <vector>

// Writes an Excel 2.1 worksheet (BIFF2) record by record, straight to its file.
// One object writes one file at a time; it is the file's handle.
//
// Write errors are remembered rather than thrown, so a long export keeps its simple loop;
// XlsClose() then reports whether the file is complete. The file takes its name only when
// complete, so a failed write leaves no broken file and keeps the one it was to replace.
class XlsWriter {
public:
    // Record types.
    enum : quint16 {
        RecInteger = 0x0002,
        RecNumber = 0x0003,
        RecLabel = 0x0004,
        RecBof = 0x0009,
        RecEof = 0x000A,
        RecFormat = 0x001E,
        RecFormatCount = 0x001F,
        RecCodePage = 0x0042,
    };
    // The code page of every text in the file: GBK.
    static constexpr int CodePage = 936;
    // Texts are counted by one byte.
    static constexpr int MaxTextBytes = 255;
    // Number formats every file begins with.
    static const char* const BuiltInFormats[21];

    XlsWriter() = default;
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // Creates the file (replacing one that exists once closed), writes BOF, CODEPAGE, FORMATCOUNT 21 and
    // the built-in formats, and resets the cell attributes. False when the file cannot be created.
    bool XlsOpen(const QString& fileName);
    // Writes EOF and closes the file. False when any write since XlsOpen failed.
    bool XlsClose();
    bool isOpen() const { return m_file.has_value(); }
    bool failed() const { return m_failed; }
    QString fileName() const { return m_fileName; }
    QString errorString() const { return m_error; }
    // Text cells written since XlsOpen that do not hold their text as it was: a character without
    // GBK bytes became '?', or the text was cut at 255 bytes.
    int changedCells() const { return m_changedCells; }

    // The three attribute bytes apply to every cell written after them.
    void XlsSetCellProtection(bool hidden, bool locked);
    void XlsSetCellFontFormat(int fontIndex, int formatIndex);
    void XlsSetCellAlignBorders(int alignment, bool shaded, bool bottom, bool top, bool right, bool left);

    // Values outside 0..65535 do not fit an INTEGER record and go out as NUMBER.
    void XlsWriteIntegerCell(int row, int column, qint64 value);
    void XlsWriteNumberCell(int row, int column, double value);
    // GBK bytes, cut after the last whole character that fits in 255 bytes; a character without
    // GBK bytes becomes '?'.
    void XlsWriteLabelCell(int row, int column, const QString& text);
    void XlsWriteLabelCell(int row, int column, QStringView text);
    void XlsWriteLabelCell(int row, int column, QLatin1StringView text);
    void XlsWriteFormat(const QString& text);
    void XlsWriteFormatCount(int count);
    void XlsWriteBof(int version, int sheetType);
    void XlsWriteCodePage(int codePage);
    void XlsWriteEof();

    void XlsWriteRecordHeader(int type, int length);
    void XlsWriteWord(quint16 value);
    void XlsWriteByte(quint8 value);
    void XlsWriteDouble(double value);
    void XlsWriteText(const QByteArray& bytes);

private:
    // Row, column and the three attribute bytes after type and length.
    static constexpr int CellHeadBytes = 11;
    // Writes the head of a cell record in place and returns where its value goes, with room for
    // roomAfterHead bytes; the caller counts what it wrote into m_used. Null without a file.
    char* cellRecord(int type, int dataLength, int row, int column, int roomAfterHead);
    // GBK bytes of the text, cut after the last whole character that fits in MaxTextBytes;
    // returns their count. Sets m_textChanged when the bytes do not hold the whole text.
    int encode(QStringView text, char* to);
    int encode(QLatin1StringView text, char* to);
    // Adds the character's GBK bytes at to + n when they fit in MaxTextBytes; false when not.
    // A character without GBK bytes adds the converter's stand-in and sets m_textChanged.
    bool putGbk(char16_t c, char* to, int& n);
    template <typename Text> void writeLabel(int row, int column, Text text);
    // The character's GBK bytes as looked up once: KnownBit, LostBit when GBK lacks the
    // character, the length in bits 16 to 23 and, for up to two bytes, the bytes in the low two.
    quint32 gbkOf(char16_t c);
    static constexpr quint32 KnownBit = 0x80000000u;
    static constexpr quint32 LostBit = 0x40000000u;
    char* room(int n);
    void append(const char* bytes, size_t n);
    void flush();
    void handOver(const char* bytes, qsizetype n);
    void fail(const QString& error);

    std::optional<FileReplacement> m_file; // while open
    QString m_fileName;
    qint64 m_size = 0;          // bytes handed to the file so far
    std::vector<char> m_buffer; // records not yet handed to the file: the first m_used bytes
    qsizetype m_used = 0;
    QStringEncoder m_gbk{"GBK", QStringConverter::Flag::Stateless};
    QStringDecoder m_fromGbk{"GBK", QStringConverter::Flag::Stateless};
    std::vector<quint32> m_gbkOf; // per UTF-16 character, 0 while not looked up
    bool m_failed = false;
    QString m_error;
    bool m_textChanged = false;
    int m_changedCells = 0;
    quint8 m_attr[3] = {0, 0, 0};
};
