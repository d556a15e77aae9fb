/*
 * Parses a BIFF2 byte stream for the tests. records() splits the stream into type and data pairs,
 * and readSheet maps format, integer, number and label records into a Sheet keyed by row and
 * column. Sheet::row turns one row of that map into a list.
 */
#include "Biff2Sheet.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace Biff2 {
QList<Record> records(const QByteArray& bytes) {
    QList<Record> out;
    int pos = 0;
    while (pos + 4 <= bytes.size()) {
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        // A length running past the end, or leftover bytes shorter than a header, both yield an
        // empty list, so a truncated file never parses partly.
        if (pos + 4 + len > bytes.size()) return {};
        out.append({type, bytes.mid(pos + 4, len)});
        pos += 4 + len;
    }
    return pos == bytes.size() ? out : QList<Record>{};
}

QVariantList Sheet::row(int row, int first) const {
    // Starting just before first means a row with no cells at or after first gives an empty list;
    // gaps between cells come back as invalid QVariants from at().
    int last = first - 1;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.key().first == row) last = qMax(last, it.key().second);
    QVariantList out;
    for (int c = first; c <= last; ++c)
        out << at(row, c);
    return out;
}

Sheet readSheet(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty Sheet.
    if (!file.open(QIODevice::ReadOnly)) return {};
    Sheet sheet;
    for (const Record& r : records(file.readAll())) {
        const auto word = [&r](int at) { return int(qFromLittleEndian<quint16>(r.data.constData() + at)); };
        const CellKey key{word(0), word(2)};
        switch (r.type) {
        case 0x001E:
            sheet.formats << QString::fromLatin1(r.data.mid(1));
            break;
        case 0x0002:
            // INTEGER keeps its unsigned word at offset 7, NUMBER keeps a little-endian double
            // there, and LABEL keeps its length byte at 7 with GBK text from offset 8.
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
} // namespace Biff2
