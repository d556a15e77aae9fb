#pragma once
#include "core/xls/CellTexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The first worksheet of an Excel 97-2003 workbook (.xls; Excel 5.0/95 workbooks too). Rows and
// columns count from 1, as the sheet shows them.
class WorkbookReader {
public:
    // Reads the workbook; throws AppError with a message naming the file when it cannot be
    // read: a newer .xlsx workbook, a workbook with a password of its own (one encrypted under
    // Excel's built-in password, as a protected structure makes it, is read), or a file that
    // is no workbook.
    explicit WorkbookReader(const QString& fileName);

    // The last used row; 0 for an empty sheet.
    int rowCount() const { return m_rows; }
    // A cell as it shows, as text trimmed of blanks: a number at 15 significant digits in its
    // shortest decimal form (12.5, 100, 13800138000, 0.3 for =0.1+0.2), a date as yyyy-MM-dd, a truth value
    // as TRUE or FALSE, a formula its result as last calculated; empty for an empty cell, an error value such
    // as #DIV/0!, or a cell outside the sheet.
    QString text(int row, int column) const;
    // Cells whose stored text could not be read, such as C2; they read as empty.
    const QStringList& unreadableCells() const { return m_unreadable; }

private:
    class Stream;
    struct Cell {
        quint32 key; // row and column counted from 0, the row in the high half
        // A text's index in m_texts, or for a number -1 less what its format shows.
        qint32 text;
        double number;
    };

    int m_rows = 0;
    // In the order of their keys; cells of no text are left out.
    QList<Cell> m_cells;
    // Where each row's cells start in m_cells, and after the last row where they end.
    std::vector<quint32> m_rowStarts;
    // A shared text is kept once however many cells show it.
    CellTexts m_texts;
    bool m_from1904 = false;
    QStringList m_unreadable;
};
