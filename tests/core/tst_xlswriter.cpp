/*
 * Checks the BIFF2 worksheet writer byte by byte: each case writes a file through XlsWriter in a
 * temporary folder and parses it back with the Biff2 record splitter, without using the writer's
 * own code. Most cases go through cellsWritten, which strips the fixed header records and the
 * closing EOF so a case sees only its cell records. The cases cover the header and built-in
 * formats, label, integer and number cells, the attribute bytes and the encoding of long or
 * unmappable text. They also cover a failed open and a workbook large enough to need FAT sectors
 * beyond the header.
 */
#include "Biff2.h"
#include "TestCases.h"
#include "Workbook.h"
#include "core/xls/WorkbookWriter.h"
#include "core/xls/XlsWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstring>

namespace {
using Biff2::readAll;
using Biff2::Record;
using Biff2::records;

// Drops the spaces so expected bytes can be written in readable pairs, e.g. "0A 00" becomes the
// two bytes 0x0A and 0x00.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// BOF, CODEPAGE, FORMATCOUNT and the 21 built-in formats.
constexpr int HeaderRecords = 24;
} // namespace

class TestXlsWriter : public TestCases {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs one writer session on a fresh file and returns the cell records it wrote.
    template <typename Fn> QList<Record> cellsWritten(Fn write) {
        // Every session reuses the same file name, so each call overwrites the previous file and
        // later reads of cells.xls see the latest session.
        const QString path = m_dir.filePath("cells.xls");
        XlsWriter w;
        // An empty list stands for any failure here as well as for a file with no cells, so
        // callers check the size before indexing.
        if (!w.XlsOpen(path)) return {};
        write(w);
        if (!w.XlsClose()) return {};
        QList<Record> all = records(readAll(path));
        // Requires at least the 24 header records plus a final EOF with no data; anything shorter
        // or ending otherwise is treated as a failed write.
        if (all.size() < HeaderRecords + 1 || all.last().type != XlsWriter::RecEof ||
            !all.last().data.isEmpty())
            return {};
        // With 27 records in all, this returns the two at positions 24 and 25: everything after
        // the header and before the EOF.
        return all.mid(HeaderRecords, all.size() - HeaderRecords - 1);
    }

private slots:
    void fileBeginsWithBofCodePageFormatCountAndGeneral() {
        const QList<Record> none = cellsWritten([](XlsWriter&) {});
        // A session without writes must leave nothing between the header and the EOF.
        QVERIFY(none.isEmpty());
        const QByteArray bytes = readAll(m_dir.filePath("cells.xls"));
        // The code page, 936 (GBK), right after BOF.
        QVERIFY(bytes.startsWith(
            hex("09 00 04 00 05 00 10 00 42 00 02 00 A8 03 1F 00 02 00 15 00 1E 00 08 00 07") + "General"));
        QVERIFY(bytes.endsWith(hex("0A 00 00 00")));
    }

    void builtInFormats_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("length");
        const QList<QPair<QByteArray, int>> table = {
            {"General", 7},
            {"0", 1},
            {"0.00", 4},
            {"#,##0", 5},
            {"#,##0.00", 8},
            {R"(/"$/"#,##0_);//(/"$/"#,##0//))", 29},
            {R"(/"$/"#,##0_);[Red]//(/"$/"#,##0//))", 34},
            {R"(/"$/"#,##0.00_);//(/"$/"#,##0.00//))", 35},
            {R"(/"$/"#,##0.00_);[Red]//(/"$/"#,##0.00//))", 40},
            {"0%", 2},
            {"0.00%", 5},
            {"0.00E+00", 8},
            {"m/d/yy", 6},
            {"d//-mmm//-yy", 12},
            {"d//-mmm", 7},
            {"mmm//-yy", 8},
            {"h:mm// AM/PM", 12},
            {"h:mm:ss// AM/PM", 15},
            {"h:mm", 4},
            {"h:mm:ss", 7},
            {"m/d/yy// h:mm", 13},
        };
        for (int i = 0; i < table.size(); ++i)
            QTest::addRow("%d", i) << i << table[i].first << table[i].second;
    }

    void builtInFormats() {
        QFETCH(int, index);
        QFETCH(QByteArray, text);
        QFETCH(int, length);
        // Guards the table itself: the length column must match the text, because the record
        // stores the text behind a one-byte length prefix.
        QCOMPARE(text.size(), length);
        cellsWritten([](XlsWriter&) {});
        const QList<Record> all = records(readAll(m_dir.filePath("cells.xls")));
        QCOMPARE(all.size(), HeaderRecords + 1);
        // Format records start at position 3, after BOF, CODEPAGE and FORMATCOUNT, so index 0 is
        // the fourth record.
        const Record& r = all.at(3 + index);
        QCOMPARE(r.type, quint16(0x001E));
        QCOMPARE(r.data, char(length) + text);
    }

    void labelOfTitleCell() {
        const QList<Record> cells =
            cellsWritten([](XlsWriter& w) { w.XlsWriteLabelCell(0, 1, QString::fromUtf8("单据编号")); });
        QCOMPARE(cells.size(), 1);
        // 单据编号 in code page 936.
        QCOMPARE(hex("04 00") + hex("10 00") + cells[0].data,
                 hex("04 00 10 00 00 00 01 00 00 00 00 08 B5 A5 BE DD B1 E0 BA C5"));
    }

    void integerCells_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("record");
        // Values from 0 to 65535 are expected as the short type 0x0002 record with nine data
        // bytes; negative values and anything above a word are expected as the 0x0003 record,
        // which carries a double in fifteen bytes.
        QTest::newRow("zero") << qint64(0) << hex("02 00 09 00 03 00 02 00 00 00 00 00 00");
        QTest::newRow("largest word") << qint64(65535) << hex("02 00 09 00 03 00 02 00 00 00 00 FF FF");
        QTest::newRow("negative") << qint64(-1)
                                  << hex("03 00 0F 00 03 00 02 00 00 00 00 00 00 00 00 00 00 F0 BF");
        QTest::newRow("above a word")
            << qint64(65536) << hex("03 00 0F 00 03 00 02 00 00 00 00 00 00 00 00 00 00 F0 40");
        QTest::newRow("above 32 bits")
            << qint64(5000000000) << hex("03 00 0F 00 03 00 02 00 00 00 00 00 00 00 20 5F A0 F2 41");
    }

    void integerCells() {
        QFETCH(qint64, value);
        QFETCH(QByteArray, record);
        const QList<Record> cells =
            cellsWritten([value](XlsWriter& w) { w.XlsWriteIntegerCell(3, 2, value); });
        QCOMPARE(cells.size(), 1);
        QByteArray got(4, 0);
        // Rebuilds the header that records() strips, writing type and data length little-endian,
        // so each expectation can be one whole record.
        qToLittleEndian(cells[0].type, got.data());
        qToLittleEndian(quint16(cells[0].data.size()), got.data() + 2);
        QCOMPARE(got + cells[0].data, record);
    }

    void numberCellHoldsTheDouble() {
        const QList<Record> cells =
            cellsWritten([](XlsWriter& w) { w.XlsWriteNumberCell(65535, 255, -1234.5); });
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells[0].type, quint16(0x0003));
        // The seven bytes are the row word 65535, the column word 255 and three zero attribute
        // bytes; the double follows at offset 7.
        QCOMPARE(cells[0].data.left(7), hex("FF FF FF 00 00 00 00"));
        double d;
        std::memcpy(&d, cells[0].data.constData() + 7, 8);
        QCOMPARE(qFromLittleEndian(d), -1234.5);
    }

    // The setters change state kept by the writer: they affect only cells written after them, and
    // any setting not called again stays as it was, so the third cell keeps the middle attribute
    // byte of the second.
    void attributeBytesApplyToLaterCellsAndResetOnOpen() {
        const QList<Record> cells = cellsWritten([](XlsWriter& w) {
            w.XlsWriteIntegerCell(0, 0, 1);
            w.XlsSetCellProtection(true, true);
            w.XlsSetCellFontFormat(2, 21);
            w.XlsSetCellAlignBorders(3, true, true, false, true, false);
            w.XlsWriteIntegerCell(0, 1, 1);
            w.XlsSetCellProtection(false, true);
            w.XlsSetCellAlignBorders(1, false, false, true, false, true);
            w.XlsWriteIntegerCell(0, 2, 1);
        });
        QCOMPARE(cells.size(), 3);
        // Bytes 4 to 6 follow the row and column words and hold the attributes; the first cell is
        // written before any setter, so all three are zero.
        QCOMPARE(cells[0].data.mid(4, 3), hex("00 00 00"));
        QCOMPARE(cells[1].data.mid(4, 3), hex("C0 95 D3"));
        QCOMPARE(cells[2].data.mid(4, 3), hex("40 95 29"));
        // A second session starts again with all attribute bytes zero.
        const QList<Record> again = cellsWritten([](XlsWriter& w) { w.XlsWriteIntegerCell(0, 0, 1); });
        QCOMPARE(again[0].data.mid(4, 3), hex("00 00 00"));
    }

    void longLabelsAreCutAtAWholeCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The length is a single byte at offset 7, so at most 255 text bytes are kept.
        QTest::newRow("255 bytes fit") << QString(255, 'a') << QByteArray(255, 'a');
        QTest::newRow("ascii") << QString(300, 'a') << QByteArray(255, 'a');
        // 一 is D2 BB: 127 whole characters fit, the 128th would end in byte 256.
        QTest::newRow("two-byte") << QString(200, QChar(0x4E00)) << hex("D2 BB").repeated(127);
        // "ab" takes 2 bytes and 126 two-byte characters take 252, 254 in all; a 127th character
        // would end at byte 256, so one byte is left unused rather than a character being split.
        QTest::newRow("odd start") << QString("ab") + QString(200, QChar(0x4E00))
                                   << QByteArray("ab") + hex("D2 BB").repeated(126);
    }

    void longLabelsAreCutAtAWholeCharacter() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QList<Record> cells = cellsWritten([&](XlsWriter& w) { w.XlsWriteLabelCell(1, 1, text); });
        QCOMPARE(cells.size(), 1);
        // Eight bytes come before the text: the row and column words, three attribute bytes and
        // the length byte.
        QCOMPARE(cells[0].data.size(), 8 + bytes.size());
        QCOMPARE(quint8(cells[0].data.at(7)), quint8(bytes.size()));
        QCOMPARE(cells[0].data.mid(8), bytes);
    }

    void labelsGiveCharactersGbkLacksAsQuestionMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // ¥ has no GBK bytes, nor has anything beyond the first plane (a surrogate pair) or half a pair.
        QTest::newRow("among others")
            << QString::fromUtf8("¥一😀") + QChar(0xDC00) + "a" << hex("3F D2 BB 3F 3F 61");
        // An unpaired high half followed by a letter becomes one question mark; at the very end it
        // is dropped, as the next row shows.
        QTest::newRow("high half before a letter") << QString("a") + QChar(0xD800) + "b" << hex("61 3F 62");
        QTest::newRow("high half at the end") << QString("a") + QChar(0xD800) << hex("61");
        // After 150 plain characters, the replacement and the two-byte encoding must still come
        // out the same.
        QTest::newRow("again in a long text")
            << QString(150, 'a') + QString::fromUtf8("¥一") << QByteArray(150, 'a') + hex("3F D2 BB");
    }

    void labelsGiveCharactersGbkLacksAsQuestionMarks() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The same text is written twice so that the second label shows the conversion carries
        // nothing over from the first.
        const QList<Record> cells = cellsWritten([&](XlsWriter& w) {
            w.XlsWriteLabelCell(1, 1, text);
            w.XlsWriteLabelCell(1, 2, text);
        });
        QCOMPARE(cells.size(), 2);
        for (const Record& cell : cells)
            QCOMPARE(cell.data.mid(8), bytes);
    }

    void openFailsWhenTheFileCannotBeCreated() {
        XlsWriter w;
        // The folder does not exist, so creating the file fails; the writer must then report a
        // message and also refuse to close.
        QVERIFY(!w.XlsOpen(m_dir.filePath("missing/folder/x.xls")));
        QVERIFY(!w.errorString().isEmpty());
        QVERIFY(!w.XlsClose());
    }

    void largeWorkbookNeedsFatSectorsBeyondTheHeader() {
        // About 31 MB: more FAT sectors than the compound file's header can list.
        WorkbookWriter book;
        // Each of the 30000 rows holds one long text cell and its row number; r % 100 cycles
        // through 100 different characters.
        const int rows = 30000;
        for (int r = 0; r < rows; ++r) {
            book.addText(r, 0, QString(WorkbookWriter::MaxTextLength, QChar(0x4E00 + r % 100)));
            book.addText(r, 1, QString::number(r));
        }
        const QString path = m_dir.filePath("large.xls");
        QVERIFY(book.save(path));
        QVERIFY(QFileInfo(path).size() > 110 * 128 * 512);
        const Workbook read = readWorkbook(path);
        QVERIFY(read.opened);
        QCOMPARE(read.rows, unsigned(rows));
        // Reading the last row back shows that records reached through the extra FAT sectors are
        // intact; the long text comes back as 255 characters.
        QCOMPARE(read.at(rows - 1, 1), QString::number(rows - 1));
        QCOMPARE(read.at(rows - 1, 0), QString(255, QChar(0x4E00 + (rows - 1) % 100)));
    }
};

FEEBOOK_CORE_TEST_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
