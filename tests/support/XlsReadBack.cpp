/*
 * Reads exported spreadsheets back: records splits a BIFF stream into typed records, readBiff2
 * keeps the format strings and the LABEL, INTEGER and NUMBER cells by row and column, and
 * readWorkbook collects the first worksheet's cells through FreeXL.
 */
#include "XlsReadBack.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>
#include <freexl.h>

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, which ends as an empty Sheet.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QList<Record> records(const QByteArray& bytes) {
    QList<Record> out;
    int pos = 0;
    // Each record is a 4-byte little-endian header, type then length, followed by its data; a
    // length of 3 at position 0 moves pos to 7.
    while (pos + 4 <= bytes.size()) {
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        if (pos + 4 + len > bytes.size()) return {};
        out.append({type, bytes.mid(pos + 4, len)});
        pos += 4 + len;
    }
    // Leftover bytes too short for a header empty the whole result, as an overrunning length does.
    return pos == bytes.size() ? out : QList<Record>{};
}

Sheet readBiff2(const QString& path) {
    Sheet sheet;
    for (const Record& r : records(readAll(path))) {
        const auto word = [&r](int at) { return int(qFromLittleEndian<quint16>(r.data.constData() + at)); };
        // Row and column are the first two words of a cell record; its value starts at offset 7,
        // where a label keeps its length byte, with GBK text from 8.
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

Workbook readWorkbook(const QString& path, int maxRows) {
    Workbook book;
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle) return book;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
        freexl_worksheet_dimensions(handle, &book.rows, &book.columns) == FREEXL_OK) {
        book.opened = true;
        for (unsigned int r = 0; r < book.rows && int(r) < maxRows; ++r)
            for (unsigned short c = 0; c < book.columns; ++c) {
                FreeXL_CellValue v;
                // Unreadable cells are skipped and stay absent.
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
