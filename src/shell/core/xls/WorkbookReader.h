#pragma once
#include <QString>

// The first worksheet of an Excel 97-2003 workbook (.xls), read through FreeXL. Rows and
// columns count from 1, as the sheet shows them.
class WorkbookReader {
public:
    // Opens the workbook; throws AppError with a message naming the file when it cannot be
    // read: a newer .xlsx workbook, a workbook with a password, or a file that is no workbook.
    explicit WorkbookReader(const QString& fileName);
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // The last used row; 0 for an empty sheet.
    int rowCount() const { return m_rows; }
    // A cell as text trimmed of blanks: a number in its shortest decimal form (12.5, 100,
    // 13800138000), a date as yyyy-MM-dd; empty for an empty cell or one outside the sheet.
    QString text(int row, int column) const;

private:
    [[noreturn]] void fail(const QString& message);

    const void* m_handle = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};
