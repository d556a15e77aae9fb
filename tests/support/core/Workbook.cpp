/*
 * Reads the first worksheet of an Excel 97-2003 file through FreeXL into a Workbook: the sheet's
 * size as FreeXL reports it and the text of its cells, up to a row limit.
 */
#include "Workbook.h"

#include <QFile>
#include <freexl.h>

Workbook readWorkbook(const QString& path, int maxRows) {
    Workbook book;
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle) return book;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &book.rows, &book.columns) == FREEXL_OK) {
        book.opened = true;
        // rows keeps the whole sheet's count even when maxRows stops the reading early.
        for (unsigned int r = 0; r < book.rows && int(r) < maxRows; ++r)
            for (unsigned short c = 0; c < book.columns; ++c) {
                FreeXL_CellValue v;
                // A cell FreeXL cannot read is skipped, and so is an empty one, so at() gives an
                // empty string for both.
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
