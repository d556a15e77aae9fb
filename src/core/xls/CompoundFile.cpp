/*
 * Writes a version 3 compound file holding one stream and no mini stream, laid out as header, the
 * stream's sectors, one directory sector, the FAT, then any DIFAT sectors. Layout works out the
 * sector counts once, and fileSize and write both use it, so the predicted size matches what write
 * emits. Everything goes to the FileReplacement in file order, and write returns false at the
 * first write that fails.
 */
#include "core/xls/CompoundFile.h"
#include "core/FileReplacement.h"

#include <QtEndian>

namespace CompoundFile {
namespace {
constexpr int SectorSize = 512;
constexpr int EntriesPerSector = SectorSize / 4;

void put16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

// FAT and DIFAT sectors start full of FreeSect, so slots past the last sector read as free.
QByteArray sectorOf(quint32 fill) {
    QByteArray s(SectorSize, '\0');
    for (int i = 0; i < EntriesPerSector; ++i)
        put32(s, i * 4, fill);
    return s;
}

// A 128-byte directory entry.
QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    // The name keeps at most 31 UTF-16 units, and its size field counts bytes including the
    // terminating zero: "Workbook" gives 18.
    QByteArray e(128, '\0');
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i)
        put16(e, i * 2, n.at(i).unicode());
    put16(e, 64, quint16((n.size() + 1) * 2));
    e[66] = char(type);
    e[67] = 1; // black
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

qint64 streamBytes(const QList<QByteArray>& stream) {
    qint64 size = 0;
    for (const QByteArray& piece : stream)
        size += piece.size();
    return size;
}

// Sectors: the stream, one directory sector, the FAT, then the DIFAT when the header's 109 FAT
// slots are not enough.
struct Layout {
    qint64 dataSize;
    qint64 streamSize;
    quint32 streamSectors;
    quint32 fatSectors = 1, difatSectors = 0;

    // Adds FAT sectors until their entries cover every sector, the FAT and DIFAT ones included,
    // and recounts the DIFAT sectors at each step, since each holds 127 FAT numbers plus a link. A
    // 4096-byte stream takes 8 sectors; with the directory and one FAT sector that makes 10,
    // within the 128 entries of one FAT sector.
    explicit Layout(qint64 data)
        : dataSize(data), streamSize(qMax<qint64>(data, MinimumStreamSize)),
          streamSectors(quint32((streamSize + SectorSize - 1) / SectorSize)) {
        for (;;) {
            if (fatSectors * EntriesPerSector >= totalSectors()) break;
            ++fatSectors;
            difatSectors =
                fatSectors > HeaderDifatEntries
                    ? (fatSectors - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                    : 0;
        }
    }
    quint32 dirSector() const { return streamSectors; }
    quint32 firstFat() const { return dirSector() + 1; }
    quint32 firstDifat() const { return firstFat() + fatSectors; }
    quint32 totalSectors() const { return streamSectors + 1 + fatSectors + difatSectors; }
};
} // namespace

// Sector numbers start after the header, so it is added apart from Layout's count: 10 sectors give
// 11 × 512 = 5632 bytes.
qint64 fileSize(const QList<QByteArray>& stream) {
    // The header takes one sector of its own.
    return (1 + qint64(Layout(streamBytes(stream)).totalSectors())) * SectorSize;
}

bool write(FileReplacement& out, const QString& streamName, const QList<QByteArray>& stream) {
    const Layout layout(streamBytes(stream));
    const qint64 dataSize = layout.dataSize;
    const qint64 streamSize = layout.streamSize;
    const quint32 streamSectors = layout.streamSectors;
    const quint32 fatSectors = layout.fatSectors;
    const quint32 difatSectors = layout.difatSectors;
    const quint32 dirSector = layout.dirSector();
    const quint32 firstFat = layout.firstFat();
    const quint32 firstDifat = layout.firstDifat();

    QByteArray header(SectorSize, '\0');
    header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9); // 512-byte sectors
    put16(header, 32, 6); // 64-byte mini sectors
    put32(header, 44, fatSectors);
    put32(header, 48, dirSector);
    // Streams at least this long use regular sectors; the reader compares a stream's size with
    // this same field.
    put32(header, 56, MinimumStreamSize);
    put32(header, 60, EndOfChain); // no mini FAT
    put32(header, 68, difatSectors ? firstDifat : EndOfChain);
    put32(header, 72, difatSectors);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + int(i) * 4, i < fatSectors ? firstFat + i : FreeSect);

    if (!out.write(header)) return false;
    for (const QByteArray& piece : stream)
        if (!out.write(piece)) return false;
    // Pads to a whole sector; streamSize has already lifted a short stream to MinimumStreamSize.
    const qint64 padding = qint64(streamSectors) * SectorSize - dataSize;
    if (padding > 0 && !out.write(QByteArray(padding, '\0'))) return false;

    // Two unused entries fill out the directory's one sector: four entries of 128 bytes.
    QByteArray unused(128, '\0');
    for (int at : {68, 72, 76})
        put32(unused, at, NoStream);
    // The root's child is entry 1, the stream; the root has no start sector because there is no
    // mini stream. The stream starts at sector 0 and records its padded size.
    const QByteArray dir = dirEntry(QStringLiteral("Root Entry"), RootEntry, 1, EndOfChain, 0) +
                           dirEntry(streamName, StreamEntry, NoStream, 0, quint32(streamSize)) + unused +
                           unused;
    if (!out.write(dir)) return false;

    // The FAT, written sector by sector so a large stream needs no second copy in memory.
    const quint32 totalSectors = layout.totalSectors();
    for (quint32 f = 0; f < fatSectors; ++f) {
        QByteArray sector = sectorOf(FreeSect);
        for (quint32 i = 0; i < quint32(EntriesPerSector); ++i) {
            const quint32 s = f * EntriesPerSector + i;
            if (s >= totalSectors) break;
            quint32 v;
            // Stream sectors chain to the next one; the last stream sector and the directory end
            // their chains. With 8 stream sectors: sector 7 ends, 8 (the directory) ends, and 9 is
            // FatSect.
            if (s + 1 < streamSectors)
                v = s + 1;
            else if (s < streamSectors || s == dirSector)
                v = EndOfChain;
            else if (s < firstDifat)
                v = FatSect;
            else
                v = DifatSect;
            put32(sector, int(i) * 4, v);
        }
        if (!out.write(sector)) return false;
    }
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sector = sectorOf(FreeSect);
        for (quint32 i = 0; i < quint32(EntriesPerSector - 1); ++i) {
            // Each DIFAT sector lists the FAT sectors that come after the header's 109, 127 per
            // sector; its last four bytes link to the next DIFAT sector.
            const quint32 f = HeaderDifatEntries + d * (EntriesPerSector - 1) + i;
            if (f < fatSectors) put32(sector, int(i) * 4, firstFat + f);
        }
        put32(sector, SectorSize - 4, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
        if (!out.write(sector)) return false;
    }
    return true;
}
} // namespace CompoundFile
