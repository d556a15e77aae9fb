#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

// Reading back the Excel 2.1 (BIFF2) worksheets the program writes; FreeXL does not read them.
namespace Biff2 {
struct Record {
    quint16 type;
    QByteArray data;
};

QByteArray readAll(const QString& path);
// Splits a BIFF stream into its records; an empty list when a length runs past the end.
QList<Record> records(const QByteArray& bytes);

using CellKey = QPair<int, int>; // row, column

// The cells of a worksheet file: LABEL as QString, INTEGER as int, NUMBER as double.
struct Sheet {
    QStringList formats;
    QMap<CellKey, QVariant> cells;
    QVariant at(int row, int column) const { return cells.value({row, column}); }
    bool has(int row, int column) const { return cells.contains({row, column}); }
};

Sheet read(const QString& path);
} // namespace Biff2
