#pragma once

class DbGrid;
class Query;

// Grid export to an Excel 2.1 worksheet (.xls) of our own writer: a save dialog, titles in row 0
// and one row per record, each in the sheet column of its grid column, then the file's folder
// is shown. Nothing happens when the dataset is closed or empty.
//
// From the grid's second column on: grids whose first column is the row-number column "序号".
void ExportGridToXls(Query* dataset, DbGrid* grid);
// From the grid's first column on.
void ExportAllGridColumnsToXls(Query* dataset, DbGrid* grid);

// Export of the grid's visible columns, without gaps, as text to an Excel 97-2003 workbook,
// which then opens in the desktop's spreadsheet program. False when the user declined a
// question or the file could not be written; true after a saved export or a cancelled dialog.
bool ExportGridToExcel(DbGrid* grid);
