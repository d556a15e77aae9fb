#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Builds an Excel 97-2003 workbook (BIFF8 in a compound file) of one worksheet whose cells are
// Unicode texts or numbers, and saves it in one go.
class WorkbookWriter {
public:
    // Rows and columns count from 0; Excel 97-2003 holds rows 0..65535 and columns 0..255.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // Longest text one cell record carries.
    static constexpr int MaxTextLength = 255;

    explicit WorkbookWriter(const QString& sheetName = QStringLiteral("Sheet1"));

    // Cells go in row order, each row's cells left to right. Texts longer than MaxTextLength
    // are cut after a whole character; an empty text leaves a blank cell; cells outside the
    // sheet are ignored.
    void addText(int row, int column, const QString& text);
    // A number cell in the general format, in the same order as the texts.
    void addNumber(int row, int column, double value);

    // Writes the file only once complete: an existing file stays as it was when this fails.
    bool save(const QString& fileName, QString* error = nullptr) const;

private:
    // Widens the sheet's used range to a cell just written.
    void cover(int row, int column);
    // The workbook stream: the records before the cells, the cells, the records after them.
    QList<QByteArray> workbookStream() const;

    QString m_sheetName;
    QByteArray m_cells;
    int m_firstRow = -1, m_lastRow = -1, m_firstColumn = -1, m_lastColumn = -1;
};
