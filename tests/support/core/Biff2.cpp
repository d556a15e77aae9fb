/*
 * Parses the program's BIFF2 worksheets by hand: the file is cut into records of a 4-byte
 * little-endian type-and-length header plus data, and read keeps the format strings and each
 * cell's value keyed by row and column.
 */
#include "Biff2.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace Biff2 {
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QList<Record> records(const QByteArray& bytes) {
    QList<Record> out;
    int pos = 0;
    while (pos + 4 <= bytes.size()) {
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        if (pos + 4 + len > bytes.size()) return {};
        out.append({type, bytes.mid(pos + 4, len)});
        pos += 4 + len;
    }
    // Trailing bytes shorter than a header, or a length running past the end, give no records at
    // all, so read returns an empty Sheet.
    return pos == bytes.size() ? out : QList<Record>{};
}

Sheet read(const QString& path) {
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
            // The byte at offset 7 gives the label's length, so at most 255 bytes of GBK text
            // follow from offset 8.
            sheet.cells[key] = QString(QStringDecoder("GBK").decode(r.data.mid(8, quint8(r.data.at(7)))));
            break;
        }
    }
    return sheet;
}
} // namespace Biff2
