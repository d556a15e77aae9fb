#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <climits>

// Reading exported spreadsheets back in tests: our own parser for the BIFF2 worksheets of the
// grid export, FreeXL for the workbooks.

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
Sheet readBiff2(const QString& path);

// A workbook read back by FreeXL: text cells of the first worksheet and its size.
struct Workbook {
    bool opened = false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    QMap<CellKey, QString> texts;
    QString at(int row, int column) const { return texts.value({row, column}); }
};
Workbook readWorkbook(const QString& path, int maxRows = INT_MAX);
