#pragma once
// Reads back the Excel 2.1 (BIFF2) worksheets the program writes, record by record.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <cstring>

struct Record {
    quint16 type;
    QByteArray data;
};

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Splits a BIFF stream into its records; an empty list when a length runs past the end.
inline QList<Record> records(const QByteArray& bytes) {
    QList<Record> out;
    int pos = 0;
    while (pos + 4 <= bytes.size()) {
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        if (pos + 4 + len > bytes.size()) return {};
        out.append({type, bytes.mid(pos + 4, len)});
        pos += 4 + len;
    }
    return pos == bytes.size() ? out : QList<Record>{};
}

using CellKey = QPair<int, int>; // row, column

// The cells of a worksheet file: LABEL as QString, INTEGER as int, NUMBER as double.
struct Sheet {
    QStringList formats;
    QMap<CellKey, QVariant> cells;
    QVariant at(int row, int column) const { return cells.value({row, column}); }
    bool has(int row, int column) const { return cells.contains({row, column}); }
};

inline Sheet readBiff2(const QString& path) {
    Sheet sheet;
    for (const Record& r : records(readAll(path))) {
        const auto word = [&r](int at) { return int(qFromLittleEndian<quint16>(r.data.constData() + at)); };
        const CellKey key{word(0), word(2)};
        switch (r.type) {
        case 0x001E:
            sheet.formats << QString::fromLatin1(r.data.mid(1));
            break;
        case 0x0002:
            sheet.cells[key] = word(7);
            break;
        case 0x0003: {
            double d;
            std::memcpy(&d, r.data.constData() + 7, 8);
            sheet.cells[key] = qFromLittleEndian(d);
            break;
        }
        case 0x0004:
            sheet.cells[key] = QString(QStringDecoder("GBK").decode(r.data.mid(8, quint8(r.data.at(7)))));
            break;
        }
    }
    return sheet;
}
