#include "AddressSpaceLimit.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/FileReplacement.h"
#include "core/xls/CompoundFile.h"
#include "core/xls/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
constexpr int SectorSize = 512;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint16 MulRk = 0x00BD, Continue = 0x003C;

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(FEEBOOK_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(name));
    return file.readAll();
}

quint32 get32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

template <typename T> void put(QByteArray& b, qsizetype at, T v) {
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, qsizetype at, quint32 v) {
    put(b, at, v);
}

// Offsets in a compound file of 512-byte sectors, as cells.xls is: one FAT sector, the directory
// in a chain of its own, the workbook in the mini stream.
qsizetype sectorAt(quint32 sector) {
    return (qsizetype(sector) + 1) * SectorSize;
}
qsizetype fatEntryAt(const QByteArray& file, quint32 sector) {
    return sectorAt(get32(file, 76)) + qsizetype(sector) * 4;
}
qsizetype dirEntryAt(const QByteArray& file, int entry) {
    return sectorAt(get32(file, 48)) + entry * 128;
}

// cells.xls grown to some four megabytes by thousands of FAT sectors of free entries, listed
// through a chain of DIFAT sectors: a FAT that describes far more sectors than the file holds, so
// that anything bounded by the FAT's size alone runs to hundreds of megabytes.
QByteArray withLargeFat() {
    constexpr quint32 ExtraFat = 8000, PerDifat = SectorSize / 4 - 1;
    QByteArray file = fixture("cells.xls");
    const quint32 first = quint32(file.size() / SectorSize - 1);
    const quint32 difatSectors = (ExtraFat - 108 + PerDifat - 1) / PerDifat;
    file += QByteArray(qsizetype(ExtraFat) * SectorSize, '\xFF');
    QList<quint32> fats;
    for (quint32 i = 0; i < ExtraFat; ++i)
        fats << first + i;
    for (int slot = 1; slot < 109; ++slot)
        put32(file, 76 + slot * 4, fats.takeFirst());
    const quint32 firstDifat = first + ExtraFat;
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sector(SectorSize, '\xFF');
        for (quint32 i = 0; i < PerDifat && !fats.isEmpty(); ++i)
            put32(sector, i * 4, fats.takeFirst());
        put32(sector, SectorSize - 4, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
        file += sector;
    }
    put32(file, 44, 1 + ExtraFat);
    put32(file, 68, firstDifat);
    put32(file, 72, difatSectors);
    return file;
}

// The message a file of these bytes is refused with, read within a modest amount of memory;
// empty when it is read.
QString refusalOf(const QByteArray& bytes) {
    QTemporaryDir dir;
    QFile file(dir.filePath("damaged.xls"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the file");
    file.close();
    const AddressSpaceLimit limit(256 << 20);
    try {
        WorkbookReader book(file.fileName());
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}

// The records of a workbook stream, by offset.
struct Records {
    struct Record {
        qsizetype at;
        quint16 type, length;
    };
    QList<Record> list;
    explicit Records(const QByteArray& stream) {
        for (qsizetype at = 0; at + 4 <= stream.size();) {
            const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
            const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
            if (type == 0 && length == 0) break; // the padding after the last record
            list.append({at, type, length});
            at += 4 + length;
        }
    }
};

// A record of any length, its body cut in pieces of the given size carried by CONTINUE records.
QByteArray continued(quint16 type, const QByteArray& body, qsizetype piece) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += piece) {
        const QByteArrayView part = QByteArrayView(body).sliced(at, qMin(piece, body.size() - at));
        QByteArray header(4, '\0');
        put(header, 0, at == 0 ? type : Continue);
        put(header, 2, quint16(part.size()));
        out += header;
        out += part;
    }
    return out;
}

// The body of a MULRK record for the sheet's first row: the number 7 in each of so many columns
// from the first on.
QByteArray sevens(quint16 firstColumn, int count) {
    QByteArray body(4 + count * 6 + 2, '\0');
    put(body, 2, firstColumn);
    for (int i = 0; i < count; ++i) {
        put(body, 4 + i * 6, quint16(15));
        put(body, 6 + i * 6, quint32(7 << 2 | 0x02)); // an integer
    }
    put(body, body.size() - 2, quint16(firstColumn + count - 1));
    return body;
}
} // namespace

// Damaged workbooks: each is refused as unreadable, at once and within modest memory, or read as
// far as it holds together.
class TestDamagedWorkbooks : public TestCases {
    Q_OBJECT
private slots:
    void damagedContainersAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray file = fixture("cells.xls");
        put32(file, 44, 2);
        put32(file, 80, get32(file, 76));
        QTest::newRow("FAT sector listed twice") << file;

        const QByteArray large = withLargeFat();
        file = large;
        put32(file, fatEntryAt(file, get32(file, 48)), get32(file, 48));
        QTest::newRow("directory chain loops") << file;

        file = large;
        put32(file, fatEntryAt(file, get32(file, 60)), get32(file, 60));
        QTest::newRow("mini FAT chain loops") << file;

        // The root's stream, which holds the mini stream, turns back after its second sector.
        file = large;
        const quint32 rootStart = get32(file, dirEntryAt(file, 0) + 116);
        put32(file, fatEntryAt(file, get32(file, fatEntryAt(file, rootStart))), rootStart);
        QTest::newRow("FAT chain loops") << file;

        // The first DIFAT sector names itself as the next, so its FAT sectors come round again.
        file = large;
        put32(file, sectorAt(get32(file, 68)) + SectorSize - 4, get32(file, 68));
        QTest::newRow("DIFAT chain loops") << file;

        file = large;
        put32(file, dirEntryAt(file, 0) + 120, 500'000'000);
        QTest::newRow("root entry claims 500 MB") << file;
    }
    void damagedContainersAreRefused() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(refusalOf(bytes),
                 QString("“damaged.xls”不是可以读取的Excel 97-2003工作簿(.xls)，没有导入任何数据。"));
    }

    // A row has 256 columns; numbers a MULRK record gives beyond them are no cells of the sheet,
    // and never wrap round onto the row's first columns.
    void mulRkKeepsToTheRowsColumns_data() {
        QTest::addColumn<QByteArray>("extra"); // records put after the row's own MULRK
        QTest::addColumn<int>("firstValued");  // the columns to read 7, none when the first is 0
        QTest::addColumn<int>("lastValued");

        QTest::newRow("past the last column") << continued(MulRk, sevens(250, 10), 8224) << 251 << 256;
        QTest::newRow("far past the last column") << continued(MulRk, sevens(65000, 1000), 8224) << 0 << 0;
        // Some 1.8 MB in pieces that split the numbers: read without wrapping round, and in one
        // pass over the pieces rather than one per number.
        QTest::newRow("in many CONTINUE records") << continued(MulRk, sevens(6, 300'000), 5) << 7 << 256;
    }
    void mulRkKeepsToTheRowsColumns() {
        QFETCH(QByteArray, extra);
        QFETCH(int, firstValued);
        QFETCH(int, lastValued);
        QByteArray stream = *CompoundFile::readStream(fixture("cells.xls"), "Workbook");
        const Records records(stream);
        const auto row =
            std::find_if(records.list.cbegin(), records.list.cend(), [&stream](const Records::Record& r) {
                return r.type == MulRk && qFromLittleEndian<quint16>(stream.constData() + r.at + 4) == 0;
            });
        QVERIFY(row != records.list.cend());
        stream.insert(row->at + 4 + row->length, extra);

        QTemporaryDir dir;
        const QString path = dir.filePath("book.xls");
        FileReplacement file(path);
        QVERIFY(file.open() && CompoundFile::write(file, "Workbook", {stream}) &&
                file.commit(CompoundFile::fileSize({stream})));
        const AddressSpaceLimit limit(256 << 20);
        const WorkbookReader book(path);
        QCOMPARE(book.rowCount(), 4);
        QCOMPARE((QStringList{book.text(1, 1), book.text(1, 2), book.text(1, 3), book.text(1, 4),
                              book.text(1, 5), book.text(1, 6)}),
                 (QStringList{"1", "2.5", "-300", "0.01", "13800138000", "0.1"}));
        for (int column = 7; column <= 0xFFFF; ++column)
            QCOMPARE(book.text(1, column), firstValued != 0 && column >= firstValued && column <= lastValued
                                               ? QString("7")
                                               : QString());
    }
};

FEEBOOK_CORE_TEST_MAIN(TestDamagedWorkbooks)
#include "tst_damagedworkbooks.moc"
