/*
 * Keeps only the first worksheet, as text by row and column; each non-text, non-empty cell reads
 * "<type N>" so a test can tell it from a gap.
 */
#pragma once
// Reads back the Excel 97-2003 workbooks the program writes, through FreeXL.
#include "Biff2.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <climits>
#include <freexl.h>

// A workbook read back by FreeXL: text cells of the first worksheet and its size.
struct Workbook {
    bool opened = false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    QMap<Biff2::CellKey, QString> texts;
    QString at(int row, int column) const { return texts.value({row, column}); }
};

inline Workbook readWorkbook(const QString& path, int maxRows = INT_MAX) {
    Workbook book;
    const void* handle = nullptr;
    // A file that cannot be opened returns with opened false and nothing to close.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle) return book;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &book.rows, &book.columns) == FREEXL_OK) {
        book.opened = true;
        // maxRows bounds the reading only: over 10 rows, maxRows 2 reads rows 0 and 1 while rows
        // stays 10.
        for (unsigned int r = 0; r < book.rows && int(r) < maxRows; ++r)
            for (unsigned short c = 0; c < book.columns; ++c) {
                FreeXL_CellValue v;
                // A cell that fails to read stays absent, so at() gives an empty string.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
                if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                    book.texts[{int(r), int(c)}] = QString::fromUtf8(v.value.text_value);
                else if (v.type != FREEXL_CELL_NULL)
                    book.texts[{int(r), int(c)}] = QStringLiteral("<type %1>").arg(v.type);
            }
    }
    freexl_close(handle);
    return book;
}
