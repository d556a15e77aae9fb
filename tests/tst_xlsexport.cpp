#include "Biff2.h"
#include "DbGrid.h"
#include "FileSizeLimit.h"
#include "GridExport.h"
#include "QtUi.h"
#include "Tdbhouse.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "Workbook.h"
#include "WorkbookWriter.h"
#include "XlsWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace {
using Biff2::CellKey;
using Biff2::readAll;
using Biff2::Record;
using Biff2::records;
using Biff2::Sheet;

QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// BOF, CODEPAGE, FORMATCOUNT and the 21 built-in formats.
constexpr int HeaderRecords = 24;

// A grid over a small table of every kind of field the pages show.
struct GridFixture {
    TestEnv env;
    DbGrid grid{QStringLiteral("DBGrid1")};
    Query* query = dbhouse->qcx;

    explicit GridFixture(bool rowNumbers) {
        env.exec("create table t (iid INTEGER, name TEXT, hidden TEXT, n INTEGER, amount REAL, day TEXT)");
        env.exec("insert into t values (1, '张三', 'x', 12, 1234.5, '2024-03-05')");
        env.exec("insert into t values (2, '李四', 'y', NULL, NULL, NULL)");
        env.exec("insert into t values (3, 'Wang', 'z', 70000, -0.25, '2025-12-31')");
        grid.setQuery(query);
        grid.setRowNumbers(rowNumbers);
        grid.setColumns({{"name", "学生姓名"},
                         {"hidden", "隐藏", false},
                         {"n", "数量"},
                         {"amount", "金额"},
                         {"day", "日期"}});
        open("select * from t order by iid");
    }
    void open(const QString& sql) {
        query->close();
        query->setSql(sql);
        query->open();
    }
    // The numbers 1..count in one column; the size question gets the answer, Yes a file name.
    QString openNumbersAndAnswer(int count, bool answer) {
        grid.setColumns({{"n", "n"}});
        open(QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < %1) "
                            "select n from c")
                 .arg(count));
        const QString path = env.path("big.xls");
        env.ui.answers.enqueue(answer);
        if (answer) env.ui.fileNames.enqueue(path);
        return path;
    }
    // A file an export is to replace, where its folder exists; false when there is none.
    bool placeOldFile(const QString& path) const {
        QFile old(path);
        return old.open(QIODevice::WriteOnly) && old.write(OldFile) == OldFile.size();
    }
    static inline const QByteArray OldFile = "keep me";
};

// Exports that cannot be written; room is what the disk takes before it is full (-1: no limit).
void unwritableExports() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("room");
    QTest::newRow("missing folder") << "no such folder/out.xls" << qint64(-1);
    // Far less than the export needs, so the disk fills part-way through the file.
    QTest::newRow("disk full over an old file") << "out.xls" << qint64(256);
}

// Runs an export while the disk holds no more than room bytes per file.
template <typename Fn> void withRoom(qint64 room, Fn run) {
    std::optional<FileSizeLimit> full;
    if (room >= 0) full.emplace(room);
    run();
}

void yesAndNo() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}
} // namespace

class TestXlsExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Runs one writer session on a fresh file and returns the cell records it wrote.
    template <typename Fn> QList<Record> cellsWritten(Fn write) {
        const QString path = m_dir.filePath("cells.xls");
        XlsWriter w;
        if (!w.XlsOpen(path)) return {};
        write(w);
        if (!w.XlsClose()) return {};
        QList<Record> all = records(readAll(path));
        if (all.size() < HeaderRecords + 1 || all.last().type != XlsWriter::RecEof ||
            !all.last().data.isEmpty())
            return {};
        return all.mid(HeaderRecords, all.size() - HeaderRecords - 1);
    }

private slots:
    void fileBeginsWithBofCodePageFormatCountAndGeneral() {
        const QList<Record> none = cellsWritten([](XlsWriter&) {});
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
        QCOMPARE(text.size(), length);
        cellsWritten([](XlsWriter&) {});
        const QList<Record> all = records(readAll(m_dir.filePath("cells.xls")));
        QCOMPARE(all.size(), HeaderRecords + 1);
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
        qToLittleEndian(cells[0].type, got.data());
        qToLittleEndian(quint16(cells[0].data.size()), got.data() + 2);
        QCOMPARE(got + cells[0].data, record);
    }

    void numberCellHoldsTheDouble() {
        const QList<Record> cells =
            cellsWritten([](XlsWriter& w) { w.XlsWriteNumberCell(65535, 255, -1234.5); });
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells[0].type, quint16(0x0003));
        QCOMPARE(cells[0].data.left(7), hex("FF FF FF 00 00 00 00"));
        double d;
        std::memcpy(&d, cells[0].data.constData() + 7, 8);
        QCOMPARE(qFromLittleEndian(d), -1234.5);
    }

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
        QCOMPARE(cells[0].data.mid(4, 3), hex("00 00 00"));
        QCOMPARE(cells[1].data.mid(4, 3), hex("C0 95 D3"));
        QCOMPARE(cells[2].data.mid(4, 3), hex("40 95 29"));
        const QList<Record> again = cellsWritten([](XlsWriter& w) { w.XlsWriteIntegerCell(0, 0, 1); });
        QCOMPARE(again[0].data.mid(4, 3), hex("00 00 00"));
    }

    void longLabelsAreCutAtAWholeCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("255 bytes fit") << QString(255, 'a') << QByteArray(255, 'a');
        QTest::newRow("ascii") << QString(300, 'a') << QByteArray(255, 'a');
        // 一 is D2 BB: 127 whole characters fit, the 128th would end in byte 256.
        QTest::newRow("two-byte") << QString(200, QChar(0x4E00)) << hex("D2 BB").repeated(127);
        QTest::newRow("odd start") << QString("ab") + QString(200, QChar(0x4E00))
                                   << QByteArray("ab") + hex("D2 BB").repeated(126);
    }

    void longLabelsAreCutAtAWholeCharacter() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QList<Record> cells = cellsWritten([&](XlsWriter& w) { w.XlsWriteLabelCell(1, 1, text); });
        QCOMPARE(cells.size(), 1);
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
        QTest::newRow("high half before a letter") << QString("a") + QChar(0xD800) + "b" << hex("61 3F 62");
        QTest::newRow("high half at the end") << QString("a") + QChar(0xD800) << hex("61");
        QTest::newRow("again in a long text")
            << QString(150, 'a') + QString::fromUtf8("¥一") << QByteArray(150, 'a') + hex("3F D2 BB");
    }

    void labelsGiveCharactersGbkLacksAsQuestionMarks() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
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
        QVERIFY(!w.XlsOpen(m_dir.filePath("missing/folder/x.xls")));
        QVERIFY(!w.errorString().isEmpty());
        QVERIFY(!w.XlsClose());
    }

    // --- grid export -------------------------------------------------------------------------

    void gridExportWritesEachFieldByItsType() {
        GridFixture f(true);
        const QString path = f.env.path("out.xls");
        f.env.ui.fileNames.enqueue(path);
        f.query->seek(2);
        ExportGridToXls(f.query, &f.grid);

        QCOMPARE(f.env.ui.lastFilter, QString("Excel files (*.xls) | *.xls"));
        QCOMPARE(f.env.ui.lastSuffix, QString("xls"));
        QCOMPARE(f.env.ui.texts(), QStringList{"数据导出完毕！"});
        QCOMPARE(f.env.ui.openedFolders, QStringList{QFileInfo(path).absolutePath()});
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.query->currentRow(), 0);

        // A reader that is not told the encoding finds it right after BOF.
        const QList<Record> all = records(readAll(path));
        QCOMPARE(all.value(0).type, quint16(0x0009));
        QCOMPARE(all.value(1).type, quint16(0x0042));
        QCOMPARE(all.value(1).data, hex("A8 03"));
        QCOMPARE(all.value(2).type, quint16(0x001F));
        const Sheet sheet = Biff2::read(path);
        QCOMPARE(sheet.formats.size(), 22);
        QCOMPARE(sheet.formats.last(), QString("yyyy-mm-dd hh:mm:ss"));
        // Titles at the grid's column index: 0 is the row-number column, 2 the hidden one.
        QCOMPARE(sheet.at(0, 1), QVariant("学生姓名"));
        QCOMPARE(sheet.at(0, 3), QVariant("数量"));
        QCOMPARE(sheet.at(0, 4), QVariant("金额"));
        QCOMPARE(sheet.at(0, 5), QVariant("日期"));
        for (int row = 0; row <= 3; ++row) {
            QVERIFY2(!sheet.has(row, 0), qPrintable(QString::number(row)));
            QVERIFY2(!sheet.has(row, 2), qPrintable(QString::number(row)));
        }
        QCOMPARE(sheet.at(1, 1), QVariant("张三"));
        QCOMPARE(sheet.at(1, 3), QVariant(12));
        QCOMPARE(sheet.at(1, 4), QVariant(1234.5));
        QCOMPARE(sheet.at(1, 5), QVariant("2024-03-05"));
        // Nulls: 0 in number cells, an empty text otherwise.
        QCOMPARE(sheet.at(2, 3), QVariant(0));
        QCOMPARE(sheet.at(2, 4), QVariant(0.0));
        QCOMPARE(sheet.at(2, 5), QVariant(QString()));
        QVERIFY(sheet.has(2, 5));
        // Beyond an INTEGER record's reach.
        QCOMPARE(sheet.at(3, 3), QVariant(70000.0));
        QCOMPARE(sheet.at(3, 4), QVariant(-0.25));
        QCOMPARE(sheet.cells.size(), 4 + 3 * 4);
    }

    void autonumberKeysGoOutAsText() {
        GridFixture f(false);
        f.env.exec("insert into x_spb(gg,pyzjh,xh,dj) values ('钢琴课','gqk','',150),('教材费','jcf','',50)");
        f.grid.setColumns({{"iid", "编号"}, {"gg", "项目名称"}, {"dj", "单价"}});
        f.open("select * from x_spb order by iid");
        const QString path = f.env.path("keys.xls");
        f.env.ui.fileNames.enqueue(path);
        ExportAllGridColumnsToXls(f.query, &f.grid);
        const Sheet sheet = Biff2::read(path);
        // Compared by type too: a number and a text of the same digits compare equal.
        for (int row : {1, 2}) {
            QCOMPARE(sheet.at(row, 0).typeId(), int(QMetaType::QString));
            QCOMPARE(sheet.at(row, 0).toString(), QString::number(row));
        }
        QCOMPARE(sheet.at(2, 1), QVariant("教材费"));
        QCOMPARE(sheet.at(2, 2), QVariant(50.0));
    }

    void allColumnsExportStartsAtTheFirstColumn() {
        GridFixture f(false);
        const QString path = f.env.path("all.xls");
        f.env.ui.fileNames.enqueue(path);
        ExportAllGridColumnsToXls(f.query, &f.grid);
        const Sheet sheet = Biff2::read(path);
        QCOMPARE(sheet.at(0, 0), QVariant("学生姓名"));
        QVERIFY(!sheet.has(0, 1));
        QCOMPARE(sheet.at(0, 2), QVariant("数量"));
        QCOMPARE(sheet.at(3, 0), QVariant("Wang"));
        QCOMPARE(sheet.at(3, 2), QVariant(70000.0));
    }

    void nothingHappensWithoutRowsOrFileName_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("closed") << "closed";
        QTest::newRow("empty") << "empty";
        QTest::newRow("dialog cancelled") << "cancelled";
    }

    void nothingHappensWithoutRowsOrFileName() {
        QFETCH(QString, state);
        GridFixture f(true);
        if (state == "closed") f.query->close();
        if (state == "empty") f.open("select * from t where iid < 0");
        if (state == "cancelled") f.env.ui.fileNames.enqueue(QString());
        ExportGridToXls(f.query, &f.grid);
        QVERIFY(f.env.ui.shown.isEmpty());
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QVERIFY(f.env.ui.openedFolders.isEmpty());
        QCOMPARE(QDir(f.env.folder()).entryList({"*.xls"}), QStringList());
        QVERIFY(!QApplication::overrideCursor());
    }

    void gridExportNamesAFileItCannotWrite_data() { unwritableExports(); }

    void gridExportNamesAFileItCannotWrite() {
        QFETCH(QString, name);
        QFETCH(qint64, room);
        GridFixture f(true);
        const QString path = f.env.path(name);
        const bool old = f.placeOldFile(path);
        f.env.ui.fileNames.enqueue(path);
        withRoom(room, [&] { ExportGridToXls(f.query, &f.grid); });
        QCOMPARE(f.env.ui.shown.size(), 1);
        QCOMPARE(f.env.ui.shown[0].kind, QString("error"));
        QVERIFY(f.env.ui.shown[0].text.contains(QDir::toNativeSeparators(path)));
        QVERIFY(f.env.ui.openedFolders.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        // The old file is as it was, and nothing half-written lies beside it.
        if (old) QCOMPARE(readAll(path), GridFixture::OldFile);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({"out.xls*"}, QDir::Files | QDir::Hidden),
                 old ? QStringList{"out.xls"} : QStringList());
    }

    void gridExportAsksBeforeCuttingRowsAbove65535_data() { yesAndNo(); }

    void gridExportAsksBeforeCuttingRowsAbove65535() {
        QFETCH(bool, answer);
        GridFixture f(true);
        const QString path = f.openNumbersAndAnswer(65537, answer);
        ExportGridToXls(f.query, &f.grid);
        QCOMPARE(f.env.ui.shown.value(0).kind, QString("ask"));
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QCOMPARE(QFile::exists(path), answer);
        if (!answer) return;
        const Sheet sheet = Biff2::read(path);
        QCOMPARE(sheet.cells.size(), 1 + 65535);
        QCOMPARE(sheet.at(65535, 1), QVariant(65535));
    }

    // --- workbook export ---------------------------------------------------------------------

    void workbookHoldsVisibleColumnsAsTextWithoutGaps() {
        GridFixture f(true);
        const QString path = f.env.path("book.xls");
        f.env.ui.fileNames.enqueue(path);
        QVERIFY(ExportGridToExcel(&f.grid));
        QCOMPARE(f.env.ui.lastFilter, QString("Excel文件(*.xls)|*.xls"));
        QVERIFY(f.env.ui.shown.isEmpty());
        QCOMPARE(f.env.ui.openedFiles, QStringList{path});
        QVERIFY(!QApplication::overrideCursor());

        const Workbook book = readWorkbook(path);
        QVERIFY(book.opened);
        QCOMPARE(book.rows, 4u);
        QCOMPARE(book.columns, quint16(5));
        const QStringList titles{"序号", "学生姓名", "数量", "金额", "日期"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(book.at(0, c), titles[c]);
        QCOMPARE(book.at(1, 1), QString("张三"));
        QCOMPARE(book.at(1, 2), QString("12"));
        QCOMPARE(book.at(1, 3), QString("1234.5"));
        QCOMPARE(book.at(1, 4), QString("2024-03-05"));
        QCOMPARE(book.at(3, 2), QString("70000"));
        QCOMPARE(book.at(3, 3), QString("-0.25"));
        // The row-number column has no field, and nulls stay empty.
        const QList<CellKey> filled = book.texts.keys();
        const QList<CellKey> expected{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2},
                                      {1, 3}, {1, 4}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};
        QCOMPARE(filled, expected);
    }

    void workbookWithEmptyTextsOpens() {
        // A student saved without parent or phone holds empty texts, not nulls.
        GridFixture f(false);
        f.grid.setColumns({{"name", "学生姓名"}, {"parent", "家长"}, {"day", "日期"}});
        f.open("select iid, name, '' as parent, case when iid = 2 then '' else day end as day from t order "
               "by iid");
        const QString path = f.env.path("blanks.xls");
        f.env.ui.fileNames.enqueue(path);
        QVERIFY(ExportGridToExcel(&f.grid));
        const Workbook book = readWorkbook(path);
        QVERIFY(book.opened);
        QCOMPARE(book.rows, 4u);
        QCOMPARE(book.columns, quint16(3));
        QCOMPARE(book.at(0, 1), QString("家长"));
        QCOMPARE(book.at(2, 0), QString("李四"));
        QCOMPARE(book.at(3, 2), QString("2025-12-31"));
        // The empty texts read back as empty cells.
        const QList<CellKey> filled = book.texts.keys();
        const QList<CellKey> expected{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {3, 0}, {3, 2}};
        QCOMPARE(filled, expected);
    }

    void workbookNameGetsXlsUnlessItEndsInExactlyXls_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("capitals") << "list.XLS"
                                  << "list.XLS.xls";
        QTest::newRow("none") << "list"
                              << "list.xls";
        QTest::newRow("exact") << "list.xls"
                               << "list.xls";
    }

    void workbookNameGetsXlsUnlessItEndsInExactlyXls() {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        GridFixture f(false);
        f.env.ui.fileNames.enqueue(f.env.path(chosen));
        QVERIFY(ExportGridToExcel(&f.grid));
        QCOMPARE(QDir(f.env.folder()).entryList({"list*"}), QStringList{saved});
        QCOMPARE(f.env.ui.openedFiles, QStringList{f.env.path(saved)});
        QVERIFY(readWorkbook(f.env.path(saved)).opened);
    }

    void workbookAsksBeforeReplacingTheFileItWrites_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << "old.xls"
                             << "old.xls" << 1 << true;
        QTest::newRow("no") << "old.xls"
                            << "old.xls" << 0 << false;
        QTest::newRow("name without extension") << "old.xls"
                                                << "old" << 1 << true;
        QTest::newRow("other file keeps its name") << "old.XLS"
                                                   << "old.XLS" << -1 << false;
    }

    void workbookAsksBeforeReplacingTheFileItWrites() {
        QFETCH(QString, existing);
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        GridFixture f(false);
        QFile old(f.env.path(existing));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        f.env.ui.fileNames.enqueue(f.env.path(chosen));
        if (answer >= 0) f.env.ui.answers.enqueue(answer == 1);
        QCOMPARE(ExportGridToExcel(&f.grid), answer != 0);
        QVERIFY(f.env.ui.unexpected.isEmpty());
        if (answer >= 0) {
            QCOMPARE(f.env.ui.shown.value(0).text, QString("该文件已经存在，要覆盖吗？"));
            QCOMPARE(f.env.ui.shown.value(0).title, QString("询问"));
        } else {
            QVERIFY(f.env.ui.shown.isEmpty());
        }
        QCOMPARE(readAll(f.env.path(existing)) == "keep me", !replaced);
        QCOMPARE(readWorkbook(f.env.path(existing)).opened, replaced);
    }

    void workbookOf65537RecordsAsksAndStopsAfterRow65536_data() { yesAndNo(); }

    void workbookOf65537RecordsAsksAndStopsAfterRow65536() {
        QFETCH(bool, answer);
        GridFixture f(false);
        const QString path = f.openNumbersAndAnswer(65537, answer);
        QCOMPARE(ExportGridToExcel(&f.grid), answer);
        QCOMPARE(f.env.ui.shown.value(0).text,
                 QString("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？"));
        QCOMPARE(f.env.ui.shown.value(0).title, QString("询问"));
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QCOMPARE(QFile::exists(path), answer);
        if (!answer) return;
        const Workbook book = readWorkbook(path);
        QVERIFY(book.opened);
        QCOMPARE(book.rows, 65536u);
        QCOMPARE(book.at(1, 0), QString("1"));
        QCOMPARE(book.at(65535, 0), QString("65535"));
    }

    void largeWorkbookNeedsFatSectorsBeyondTheHeader() {
        // About 31 MB: more FAT sectors than the compound file's header can list.
        WorkbookWriter book;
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
        QCOMPARE(read.at(rows - 1, 1), QString::number(rows - 1));
        QCOMPARE(read.at(rows - 1, 0), QString(255, QChar(0x4E00 + (rows - 1) % 100)));
    }

    void fileDialogGetsTheFiltersInItsOwnForm_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("grid export") << "Excel files (*.xls) | *.xls"
                                     << "Excel files (*.xls)";
        QTest::newRow("workbook export") << "Excel文件(*.xls)|*.xls"
                                         << "Excel文件(*.xls)";
        QTest::newRow("two kinds") << "数据库|*.mdb|所有文件|*.*"
                                   << "数据库 (*.mdb);;所有文件 (*.*)";
        QTest::newRow("already in dialog form") << "PDF (*.pdf)"
                                                << "PDF (*.pdf)";
    }

    void fileDialogGetsTheFiltersInItsOwnForm() {
        QFETCH(QString, filter);
        QFETCH(QString, dialog);
        QCOMPARE(QtUi::dialogFilter(filter), dialog);
    }

    void workbookCancelledOrUnwritable_data() { unwritableExports(); }

    void workbookCancelledOrUnwritable() {
        QFETCH(QString, name);
        QFETCH(qint64, room);
        GridFixture f(false);
        f.env.ui.fileNames.enqueue(QString());
        QVERIFY(ExportGridToExcel(&f.grid));
        QVERIFY(f.env.ui.shown.isEmpty());

        const QString path = f.env.path(name);
        const bool old = f.placeOldFile(path);
        f.env.ui.fileNames.enqueue(path);
        if (old) f.env.ui.answers.enqueue(true); // replace it
        withRoom(room, [&] { QVERIFY(!ExportGridToExcel(&f.grid)); });
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QCOMPARE(f.env.ui.errors().size(), 1);
        QVERIFY(f.env.ui.errors()[0].contains(QDir::toNativeSeparators(path)));
        QVERIFY(f.env.ui.openedFiles.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        if (old) QCOMPARE(readAll(path), GridFixture::OldFile);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({"out.xls*"}, QDir::Files | QDir::Hidden),
                 old ? QStringList{"out.xls"} : QStringList());
    }
};

FEEBOOK_TEST_MAIN(TestXlsExport)
#include "tst_xlsexport.moc"
