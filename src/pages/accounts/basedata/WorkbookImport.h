#pragma once
#include <QString>
#include <functional>

class WorkbookReader;

// How far an import came.
struct ImportOutcome {
    int imported = 0;  // rows written
    int failedRow = 0; // the sheet row whose statements failed; 0 when none did
    QString error;     // the database's message for that row
};

// Called with the position of the progress bar, whose maximum is the workbook's last row.
using ImportProgress = std::function<void(int position)>;

// Rows 2 to the last of the first sheet replace the rows of the same key: students by name
// (column 1) and class (column 9), fee items by name (column 1). Each row's statements stand or
// fall together; the first row that fails ends the import and the rows before it stay.
ImportOutcome ImportStudents(const WorkbookReader& book, const ImportProgress& progress);
ImportOutcome ImportItems(const WorkbookReader& book, const ImportProgress& progress);
