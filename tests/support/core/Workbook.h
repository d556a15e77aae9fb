#pragma once
#include <QMap>
#include <QPair>
#include <QString>
#include <climits>

// An Excel 97-2003 workbook read back by FreeXL: the text cells of its first worksheet and its size.
// A cell of another kind reads "<type n>".
struct Workbook {
    using CellKey = QPair<int, int>; // row, column

    bool opened = false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    QMap<CellKey, QString> texts;
    QString at(int row, int column) const { return texts.value({row, column}); }
};

// Reads at most maxRows rows; opened stays false when FreeXL cannot read the file.
Workbook readWorkbook(const QString& path, int maxRows = INT_MAX);
