#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

// Reads back the Excel 2.1 worksheets of the grid export on its own, without the writer's code.

struct Record {
    quint16 type;
    QByteArray data;
};

// The whole file; empty when it cannot be read.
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

Sheet readBiff2(const QString& path);
