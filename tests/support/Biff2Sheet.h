#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

// Our own reader of the Excel 2.1 (BIFF2) worksheets the grid exports write, independent of the
// writer's code.
namespace Biff2 {
struct Record {
    quint16 type;
    QByteArray data;
};

// Splits a BIFF stream into its records; an empty list when a length runs past the end.
QList<Record> records(const QByteArray& bytes);

using CellKey = QPair<int, int>; // row, column

// The cells of a worksheet file: LABEL as QString, INTEGER as int, NUMBER as double.
struct Sheet {
    QStringList formats;
    QMap<CellKey, QVariant> cells;
    QVariant at(int row, int column) const { return cells.value({row, column}); }
    bool has(int row, int column) const { return cells.contains({row, column}); }
    // The cells of one row from column first on, up to the last filled one; gaps read as invalid.
    QVariantList row(int row, int first = 0) const;
};

Sheet readSheet(const QString& path);
} // namespace Biff2
