#include "core/xls/CompoundFile.h"

#include <QList>
#include <QtEndian>
#include <vector>

namespace CompoundFile {
namespace {
constexpr int DirEntrySize = 128;
constexpr int MiniSectorSize = 64;
// Sector numbers from here up mark the end of a chain, a free sector, a FAT or a DIFAT sector.
constexpr quint32 FirstMarker = 0xFFFFFFFA;

// Anything that does not add up: the file is not read at all.
struct Damaged {};

quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

struct DirEntry {
    QString name;
    quint8 type = 0;
    quint32 left = NoStream, right = NoStream, child = NoStream, start = EndOfChain;
    qint64 size = 0;
};

class Reader {
public:
    explicit Reader(QByteArrayView file) : m_file(file) {
        if (file.size() < 512 || !hasSignature(file)) throw Damaged{};
        const quint16 shift = u16(30);
        if ((shift != 9 && shift != 12) || u16(32) != 6) throw Damaged{};
        m_sectorSize = 1 << shift;
        m_version4 = u16(26) == 4;
        // The header takes the first sector; a last sector may be cut short where its stream ends.
        m_sectorCount = quint32(qMax<qint64>(0, (file.size() - 1) / m_sectorSize));
        readFat();
        readDirectory();
    }

    QByteArray stream(const QString& name) const {
        const DirEntry* entry = find(name);
        if (!entry || entry->size < 0 || entry->size > m_file.size()) throw Damaged{};
        if (entry->size >= u32(56)) return chain(entry->start, entry->size);
        // Small streams live in the mini stream, the root's own stream cut in 64-byte sectors.
        const DirEntry& root = m_entries.first();
        if (root.size < 0) throw Damaged{};
        const QByteArray mini = chain(root.start, root.size);
        // Entries past the mini stream's end name no sector.
        QList<quint32> miniFat = table(chain(u32(60), -1));
        miniFat.resize(qMin(miniFat.size(), (mini.size() + MiniSectorSize - 1) / MiniSectorSize));
        return follow(entry->start, entry->size, miniFat, MiniSectorSize, [&mini](quint32 s) {
            return QByteArrayView(mini).sliced(qMin(mini.size(), qsizetype(s) * MiniSectorSize));
        });
    }

private:
    quint16 u16(int at) const { return qFromLittleEndian<quint16>(m_file.data() + at); }
    quint32 u32(int at) const { return le32(m_file.data() + at); }

    // The bytes of a sector that the file holds, at most a sector's worth.
    QByteArrayView sector(quint32 s) const {
        if (s >= m_sectorCount) throw Damaged{};
        const qint64 at = (qint64(s) + 1) * m_sectorSize;
        return m_file.sliced(at, qMin<qint64>(m_sectorSize, m_file.size() - at));
    }
    // A chain of the file's own sectors: the file's bytes themselves where the sectors follow one
    // another.
    QByteArray chain(quint32 start, qint64 size) const {
        const std::vector<quint32> sectors = sectorsOf(start, size, m_fat, m_sectorSize);
        const qint64 length = size < 0 ? qint64(sectors.size()) * m_sectorSize : size;
        bool inOrder = !sectors.empty();
        for (size_t i = 1; inOrder && i < sectors.size(); ++i)
            inOrder = sectors[i] == sectors[i - 1] + 1;
        const qint64 at = inOrder ? (qint64(sectors.front()) + 1) * m_sectorSize : 0;
        if (inOrder && at + length <= m_file.size())
            return QByteArray::fromRawData(m_file.data() + at, qsizetype(length));
        return join(sectors, length, m_sectorSize, [this](quint32 s) { return sector(s); });
    }
    QByteArrayView wholeSector(quint32 s) const {
        const QByteArrayView bytes = sector(s);
        if (bytes.size() < m_sectorSize) throw Damaged{};
        return bytes;
    }

    static QList<quint32> table(QByteArrayView bytes) {
        QList<quint32> entries(bytes.size() / 4);
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries[i] = le32(bytes.data() + i * 4);
        return entries;
    }

    // The sectors of a chain, as many as the size takes; a negative size follows the chain to its
    // end. The table holds no more entries than there are sectors, so a chain visiting each
    // sector once is bounded by the file's size.
    static std::vector<quint32> sectorsOf(quint32 start, qint64 size, const QList<quint32>& next, int unit) {
        // No chain is longer than its table; checked before any memory is taken for it.
        if (size > qint64(next.size()) * unit) throw Damaged{};
        std::vector<quint32> sectors;
        if (size > 0) sectors.reserve(size_t((size + unit - 1) / unit));
        std::vector<bool> seen(size_t(next.size()), false);
        for (quint32 s = start; size < 0 ? s != EndOfChain : qint64(sectors.size()) * unit < size;
             s = next[s]) {
            // A sector outside the table, or one met twice, is a broken chain.
            if (s >= quint32(next.size()) || seen[s]) throw Damaged{};
            seen[s] = true;
            sectors.push_back(s);
        }
        return sectors;
    }

    // The sectors joined, cut to the length.
    template <typename SectorAt>
    static QByteArray join(const std::vector<quint32>& sectors, qint64 length, int unit, SectorAt sectorAt) {
        QByteArray out;
        out.reserve(qsizetype(length));
        for (const quint32 s : sectors) {
            const QByteArrayView bytes = sectorAt(s);
            const qint64 take = qMin<qint64>(unit, length - out.size());
            if (bytes.size() < take) throw Damaged{};
            out.append(bytes.first(qsizetype(take)));
        }
        return out;
    }

    // A chain of sectors of the given table, joined.
    template <typename SectorAt>
    static QByteArray follow(quint32 start, qint64 size, const QList<quint32>& next, int unit,
                             SectorAt sectorAt) {
        const std::vector<quint32> sectors = sectorsOf(start, size, next, unit);
        return join(sectors, size < 0 ? qint64(sectors.size()) * unit : size, unit, sectorAt);
    }

    void readFat() {
        const quint32 fatSectors = u32(44);
        if (fatSectors > m_sectorCount) throw Damaged{};
        // FAT and DIFAT sectors each appear once; one met again is a list that repeats or loops.
        std::vector<bool> seen(m_sectorCount, false);
        const auto once = [&seen, this](quint32 s) {
            if (s >= m_sectorCount || seen[s]) throw Damaged{};
            seen[s] = true;
            return s;
        };
        QList<quint32> where;
        for (quint32 i = 0; i < qMin<quint32>(fatSectors, HeaderDifatEntries); ++i)
            where << once(u32(76 + int(i) * 4));
        const int perSector = m_sectorSize / 4;
        for (quint32 difat = u32(68); where.size() < qsizetype(fatSectors) && difat < FirstMarker;) {
            const QList<quint32> entries = table(wholeSector(once(difat)));
            for (int i = 0; i < perSector - 1 && where.size() < qsizetype(fatSectors); ++i)
                where << once(entries[i]);
            difat = entries.last();
        }
        if (where.size() < qsizetype(fatSectors)) throw Damaged{};
        // Entries for sectors past the file's end name nothing; they are not kept.
        for (quint32 s : where) {
            if (m_fat.size() >= qsizetype(m_sectorCount)) break;
            m_fat += table(wholeSector(s));
        }
        m_fat.resize(qMin(m_fat.size(), qsizetype(m_sectorCount)));
    }

    void readDirectory() {
        const QByteArray dir = chain(u32(48), -1);
        for (qsizetype at = 0; at + DirEntrySize <= dir.size(); at += DirEntrySize) {
            const char* e = dir.constData() + at;
            DirEntry entry;
            const int chars = qBound(0, qFromLittleEndian<quint16>(e + 64) / 2 - 1, 31);
            for (int i = 0; i < chars; ++i)
                entry.name += QChar(qFromLittleEndian<quint16>(e + i * 2));
            entry.type = quint8(e[66]);
            entry.left = le32(e + 68);
            entry.right = le32(e + 72);
            entry.child = le32(e + 76);
            entry.start = le32(e + 116);
            // Version 3 files may leave junk in the size's high half.
            entry.size = m_version4 ? qFromLittleEndian<qint64>(e + 120) : qint64(le32(e + 120));
            m_entries << entry;
        }
        if (m_entries.isEmpty() || m_entries.first().type != RootEntry) throw Damaged{};
    }

    // Searches the root's children, a tree linked through left and right.
    const DirEntry* find(const QString& name) const {
        QList<quint32> pending{m_entries.first().child};
        QList<bool> seen(m_entries.size(), false);
        while (!pending.isEmpty()) {
            const quint32 i = pending.takeLast();
            if (i >= quint32(m_entries.size()) || seen[i]) continue;
            seen[i] = true;
            const DirEntry& e = m_entries[i];
            if (e.type == StreamEntry && e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
            pending << e.left << e.right;
        }
        return nullptr;
    }

    QByteArrayView m_file;
    int m_sectorSize = 512;
    bool m_version4 = false;
    quint32 m_sectorCount = 0;
    QList<quint32> m_fat;
    QList<DirEntry> m_entries;
};
} // namespace

bool hasSignature(QByteArrayView head) {
    return head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

std::optional<QByteArray> streamIn(QByteArrayView file, const QString& streamName) {
    try {
        return Reader(file).stream(streamName);
    } catch (const Damaged&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> readStream(QByteArrayView file, const QString& streamName) {
    const std::optional<QByteArray> stream = streamIn(file, streamName);
    if (!stream) return std::nullopt;
    return QByteArray(stream->constData(), stream->size());
}
} // namespace CompoundFile
