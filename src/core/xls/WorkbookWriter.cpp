#include "core/xls/WorkbookWriter.h"
#include "core/FileReplacement.h"
#include "core/xls/CompoundFile.h"

#include <QtEndian>

namespace {
enum : quint16 {
    RecEof = 0x000A,
    RecFont = 0x0031,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecDimensions = 0x0200,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecWindow2 = 0x023E,
    RecStyle = 0x0293,
    RecBof = 0x0809,
};

// Cells refer to the first cell format, which follows the 15 style formats Excel expects.
constexpr quint16 CellXf = 15;

void add16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void add32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void addRecord(QByteArray& out, quint16 type, const QByteArray& data) {
    add16(out, type);
    add16(out, quint16(data.size()));
    out += data;
}

void addUtf16(QByteArray& b, const QString& text) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    b.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
#else
    for (QChar c : text)
        add16(b, c.unicode());
#endif
}

QByteArray bof(quint16 streamType) {
    QByteArray d;
    add16(d, 0x0600); // BIFF8
    add16(d, streamType);
    add16(d, 0x0DBB); // build
    add16(d, 0x07CC); // year
    add32(d, 0);
    add32(d, 0x06); // earliest version that can read the file
    return d;
}

// A name of up to 255 characters with a one-byte count, as fonts and sheets carry it.
QByteArray shortString(const QString& text) {
    QByteArray d;
    d.append(char(text.size()));
    d.append(char(1)); // UTF-16
    addUtf16(d, text);
    return d;
}

QByteArray font() {
    QByteArray d;
    add16(d, 200);        // 10 points
    add16(d, 0);          // plain
    add16(d, 0x7FFF);     // automatic colour
    add16(d, 400);        // normal weight
    add16(d, 0);          // no super- or subscript
    d.append(char(0));    // no underline
    d.append(char(0));    // family
    d.append(char(0x86)); // GB 2312 character set
    d.append(char(0));
    d += shortString(QStringLiteral("宋体"));
    return d;
}

QByteArray xf(bool style) {
    QByteArray d;
    add16(d, 0);                       // font
    add16(d, 0);                       // number format "General"
    add16(d, style ? 0xFFF5 : 0x0001); // locked; a style, or a cell format based on style 0
    d.append(char(0x20));              // bottom aligned
    d.append(char(0));
    d.append(char(0));
    d.append(char(style ? 0xF4 : 0x00));
    add32(d, 0);
    add32(d, 0);
    add16(d, 0x20C0); // default pattern colours
    return d;
}

// Cuts a text to at most MaxTextLength UTF-16 units without splitting a surrogate pair.
QString cut(const QString& text) {
    if (text.size() <= WorkbookWriter::MaxTextLength) return text;
    int n = WorkbookWriter::MaxTextLength;
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}
} // namespace

WorkbookWriter::WorkbookWriter(const QString& sheetName) : m_sheetName(sheetName.left(31)) {}

void WorkbookWriter::addText(int row, int column, const QString& text) {
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns) return;
    const QString t = cut(text);
    // Record header, cell position and format, then for a text its count and flags, in one append.
    char head[13];
    qToLittleEndian(quint16(row), head + 4);
    qToLittleEndian(quint16(column), head + 6);
    qToLittleEndian(CellXf, head + 8);
    if (t.isEmpty()) {
        // A text cell of no characters is a record some readers refuse, and with it the whole
        // file: an empty text is a blank cell.
        qToLittleEndian(quint16(RecBlank), head);
        qToLittleEndian(quint16(6), head + 2);
        m_cells.append(head, 10);
    } else {
        qToLittleEndian(quint16(RecLabel), head);
        qToLittleEndian(quint16(9 + 2 * t.size()), head + 2);
        qToLittleEndian(quint16(t.size()), head + 10);
        head[12] = 1; // UTF-16
        m_cells.append(head, sizeof head);
        addUtf16(m_cells, t);
    }
    cover(row, column);
}

void WorkbookWriter::addNumber(int row, int column, double value) {
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns) return;
    char record[18];
    qToLittleEndian(quint16(RecNumber), record);
    qToLittleEndian(quint16(14), record + 2);
    qToLittleEndian(quint16(row), record + 4);
    qToLittleEndian(quint16(column), record + 6);
    qToLittleEndian(CellXf, record + 8);
    qToLittleEndian(value, record + 10);
    m_cells.append(record, sizeof record);
    cover(row, column);
}

void WorkbookWriter::cover(int row, int column) {
    if (m_firstRow < 0 || row < m_firstRow) m_firstRow = row;
    m_lastRow = qMax(m_lastRow, row);
    if (m_firstColumn < 0 || column < m_firstColumn) m_firstColumn = column;
    m_lastColumn = qMax(m_lastColumn, column);
}

QList<QByteArray> WorkbookWriter::workbookStream() const {
    QByteArray globals;
    addRecord(globals, RecBof, bof(0x0005));
    QByteArray codePage;
    add16(codePage, 1200); // UTF-16
    addRecord(globals, RecCodePage, codePage);
    QByteArray window1;
    for (quint16 v : {0, 0, 0x3A5C, 0x2328, 0x0038, 0, 0, 1, 0x0258})
        add16(window1, v);
    addRecord(globals, RecWindow1, window1);
    // Font 4 does not exist in this format, so four fonts cover every index in use.
    for (int i = 0; i < 4; ++i)
        addRecord(globals, RecFont, font());
    for (int i = 0; i < CellXf; ++i)
        addRecord(globals, RecXf, xf(true));
    addRecord(globals, RecXf, xf(false));
    QByteArray normalStyle;
    add16(normalStyle, 0x8000);  // built-in style of format 0
    normalStyle.append(char(0)); // "Normal"
    normalStyle.append(char(0xFF));
    addRecord(globals, RecStyle, normalStyle);
    QByteArray sheetEntry(4, '\0'); // offset of the sheet, filled in below
    sheetEntry.append(char(0));     // visible
    sheetEntry.append(char(0));     // worksheet
    sheetEntry += shortString(m_sheetName);
    const int sheetOffsetAt = int(globals.size()) + 4;
    addRecord(globals, RecBoundSheet, sheetEntry);
    addRecord(globals, RecEof, {});
    qToLittleEndian(quint32(globals.size()), globals.data() + sheetOffsetAt);

    QByteArray sheet;
    addRecord(sheet, RecBof, bof(0x0010));
    QByteArray dims;
    const bool empty = m_firstRow < 0;
    add32(dims, empty ? 0 : quint32(m_firstRow));
    add32(dims, empty ? 0 : quint32(m_lastRow + 1));
    add16(dims, empty ? 0 : quint16(m_firstColumn));
    add16(dims, empty ? 0 : quint16(m_lastColumn + 1));
    add16(dims, 0);
    addRecord(sheet, RecDimensions, dims);
    QByteArray sheetEnd;
    QByteArray window2;
    add16(window2, 0x06B6); // grid lines, headers, zeros, selected and active sheet
    for (int i = 0; i < 8; ++i)
        add16(window2, i == 2 ? 0x40 : 0);
    addRecord(sheetEnd, RecWindow2, window2);
    addRecord(sheetEnd, RecEof, {});
    return {globals + sheet, m_cells, sheetEnd};
}

bool WorkbookWriter::save(const QString& fileName, QString* error) const {
    const QList<QByteArray> stream = workbookStream();
    FileReplacement file(fileName);
    const bool ok = file.open() && CompoundFile::write(file, QStringLiteral("Workbook"), stream) &&
                    file.commit(CompoundFile::fileSize(stream));
    if (!ok && error) *error = file.errorString();
    return ok;
}
