#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The records of an Excel 5 to 2003 workbook stream (BIFF5 and BIFF8), each read with the
// CONTINUE records that carry its data on.
namespace Biff {
enum RecordType : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    DateMode = 0x0022,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

// A read past the end of a record, or a string that does not fit its record.
struct Malformed {};

// Where a string's characters go as they are read: start() with its length, then a piece at a
// time as the records hold them, of one byte each (Latin-1) or two (UTF-16, little-endian).
class Characters {
public:
    virtual ~Characters() = default;
    virtual void start(int length) = 0;
    virtual void append(const char* bytes, int count, bool wide) = 0;
};

class Record {
public:
    quint16 type() const { return m_type; }
    // Bytes not read yet, in this record and its continuations.
    qsizetype remaining() const;

    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    QByteArray bytes(qsizetype count);
    void skip(qsizetype count);

    // A BIFF8 string: its length in one or two bytes, a byte of flags, then characters of one
    // or two bytes each; characters going on in a CONTINUE record start it with a byte of
    // flags of their own. Formatting runs and phonetic data after them are skipped.
    QString unicodeString(int lengthBytes);
    // The same, its characters handed on as they are read rather than made into a string.
    void unicodeString(int lengthBytes, Characters& out);
    // The same, as a formula's text result: Gnumeric runs a long one on into CONTINUE records
    // as plain bytes, without the byte of flags, and may part a character between records. Read
    // as Excel lays it out whenever that fits the record exactly.
    QString resultString();
    // A BIFF5 string: its length in one or two bytes, then its bytes in the workbook's code page.
    QByteArray byteString(int lengthBytes);

private:
    friend class Stream;
    struct Part {
        qsizetype begin, end;
    };
    void read(char* out, qsizetype count);
    // Moves on to the next continuation; false after the last.
    bool nextPart();
    qsizetype partEnd() const { return m_parts[m_part].end; }

    const char* m_data = nullptr;
    quint16 m_type = 0;
    QList<Part> m_parts;
    int m_part = 0;
    qsizetype m_pos = 0;
};

class Stream {
public:
    explicit Stream(const QByteArray& data) : m_data(data) {}
    // Moves to the record starting at this offset, as sheet entries point to their sheets.
    void seek(qsizetype offset) { m_pos = offset; }
    // The next record; false at the end of the stream. Throws Malformed for a record cut short.
    bool next(Record& record);

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};
} // namespace Biff
