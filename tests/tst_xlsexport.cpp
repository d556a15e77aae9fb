/*
 * Tests the two grid exports and their file handling. `ExportGridToXls` and
 * `ExportAllGridColumnsToXls` write sheets that the `Biff2` helpers read back cell by cell.
 * `ExportGridToExcel` writes a workbook that `readWorkbook` reads back as texts. `GridFixture`
 * builds table `t` with mixed types and nulls, binds a `DbGrid` to the shared `dbhouse->qcx`
 * query, and feeds file names and answers to the test UI through queues. The checks cover the
 * messages, the folders and files opened, the restored cursor, and an old file left as it was when
 * a write fails.
 */
#include "Biff2.h"
#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "Workbook.h"
#include "core/data/Tdbhouse.h"
#include "core/xls/WorkbookWriter.h"
#include "core/xls/XlsWriter.h"
#include "frame/QtUi.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"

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

// Removes the spaces and decodes the hex pairs, so "A8 03" gives the two bytes 0xA8, 0x03.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// A grid over a small table of every kind of field the pages show.
struct GridFixture {
    TestEnv env;
    DbGrid grid{QStringLiteral("DBGrid1")};
    // `query` is the one shared query object, which is why `open` closes it before giving it new
    // SQL.
    Query* query = dbhouse->qcx;

    explicit GridFixture(bool rowNumbers) {
        // Row 2 holds nulls in every number and date field. Row 3 holds 70000, which is past an
        // INTEGER record's reach, and a negative fraction.
        env.exec("create table t (iid INTEGER, name TEXT, hidden TEXT, n INTEGER, amount REAL, day TEXT)");
        env.exec("insert into t values (1, '张三', 'x', 12, 1234.5, '2024-03-05')");
        env.exec("insert into t values (2, '李四', 'y', NULL, NULL, NULL)");
        env.exec("insert into t values (3, 'Wang', 'z', 70000, -0.25, '2025-12-31')");
        grid.setQuery(query);
        grid.setRowNumbers(rowNumbers);
        // The third entry's `false` hides "hidden". With row numbers on, grid column 0 is the
        // number column, 1 is name, 2 is the hidden column, and 3 to 5 are n, amount and day.
        grid.setColumns({{"name", "学生姓名"},
                         {"hidden", "隐藏", false},
                         {"n", "数量"},
                         {"amount", "金额"},
                         {"day", "日期"}});
        open("select * from t order by iid");
    }
    // The query must be closed first, since it may still be open on an earlier statement.
    void open(const QString& sql) {
        query->close();
        query->setSql(sql);
        query->open();
    }
    // The numbers 1..count in one column; the size question gets the answer, Yes a file name.
    QString openNumbersAndAnswer(int count, bool answer) {
        // Replaces the fixture's columns so that the grid shows only the generated numbers.
        grid.setColumns({{"n", "n"}});
        // The recursive CTE yields 1, 2 and so on up to `count`. With 65537 the result runs past
        // the row limits these tests check.
        open(QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < %1) "
                            "select n from c")
                 .arg(count));
        const QString path = env.path("big.xls");
        // The answer is queued before the file name because the size question comes first. After
        // No, no name is queued, so a file dialog would find none.
        env.ui.answers.enqueue(answer);
        if (answer) env.ui.fileNames.enqueue(path);
        return path;
    }
    // A file an export is to replace, where its folder exists; false when there is none.
    bool placeOldFile(const QString& path) const {
        QFile old(path);
        // False when the file cannot be created, for example in the missing folder row, or when
        // not every byte was written.
        return old.open(QIODevice::WriteOnly) && old.write(OldFile) == OldFile.size();
    }
    static inline const QByteArray OldFile = "keep me";
};

// Exports that cannot be written; room is what the disk takes before it is full (-1: no limit).
void unwritableExports() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("room");
    // A room of -1 makes `withRoom` set no limit.
    QTest::newRow("missing folder") << "no such folder/out.xls" << qint64(-1);
    // Far less than the export needs, so the disk fills part-way through the file.
    QTest::newRow("disk full over an old file") << "out.xls" << qint64(256);
}

// Runs an export while the disk holds no more than room bytes per file.
template <typename Fn> void withRoom(qint64 room, Fn run) {
    // When used, the limit object lives until `run` returns and then goes with the optional.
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

class TestXlsExport : public TestCases {
    Q_OBJECT

private slots:
    void gridExportWritesEachFieldByItsType() {
        GridFixture f(true);
        const QString path = f.env.path("out.xls");
        f.env.ui.fileNames.enqueue(path);
        // The query is moved to the third row. The later check expects the export to leave it at
        // row 0.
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
        // After export the sheet holds 22 number formats, and the last is the date-time one.
        QCOMPARE(sheet.formats.size(), 22);
        QCOMPARE(sheet.formats.last(), QString("yyyy-mm-dd hh:mm:ss"));
        // Titles at the grid's column index: 0 is the row-number column, 2 the hidden one.
        QCOMPARE(sheet.at(0, 1), QVariant("学生姓名"));
        QCOMPARE(sheet.at(0, 3), QVariant("数量"));
        QCOMPARE(sheet.at(0, 4), QVariant("金额"));
        QCOMPARE(sheet.at(0, 5), QVariant("日期"));
        // Rows 0 to 3 are the title row and three data rows. The row-number and hidden columns
        // stay without cells in every row.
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
        // Four titles plus 3 rows × 4 visible fields gives 16 cells, so nothing is written in
        // columns 0 or 2.
        QCOMPARE(sheet.cells.size(), 4 + 3 * 4);
    }

    void autonumberKeysGoOutAsText() {
        GridFixture f(false);
        // The test expects the autonumber keys of these two rows to read back as "1" and "2".
        f.env.exec("insert into x_spb(gg,pyzjh,xh,dj) values ('钢琴课','gqk','',150),('教材费','jcf','',50)");
        f.grid.setColumns({{"iid", "编号"}, {"gg", "项目名称"}, {"dj", "单价"}});
        f.open("select * from x_spb order by iid");
        const QString path = f.env.path("keys.xls");
        f.env.ui.fileNames.enqueue(path);
        ExportAllGridColumnsToXls(f.query, &f.grid);
        const Sheet sheet = Biff2::read(path);
        // Compared by type too: a number and a text of the same digits compare equal.
        for (int row : {1, 2}) {
            // The type is checked first, because a number cell of the same digits would compare
            // equal as a `QVariant`.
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
        // Without row numbers each field keeps its grid index as its sheet column. Name is in 0,
        // hidden column 1 stays empty, and n lands in 2.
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

    // Each of the three states must leave no message, no opened folder, no .xls file and no
    // override cursor.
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
        // `old` is false in the missing folder row, so that row expects no `out.xls` at all
        // afterwards.
        const bool old = f.placeOldFile(path);
        f.env.ui.fileNames.enqueue(path);
        withRoom(room, [&] { ExportGridToXls(f.query, &f.grid); });
        QCOMPARE(f.env.ui.shown.size(), 1);
        QCOMPARE(f.env.ui.shown[0].kind, QString("error"));
        // The message carries the path with the platform's separators.
        QVERIFY(f.env.ui.shown[0].text.contains(QDir::toNativeSeparators(path)));
        QVERIFY(f.env.ui.openedFolders.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        // The old file is as it was, and nothing half-written lies beside it.
        if (old) QCOMPARE(readAll(path), GridFixture::OldFile);
        // Hidden files are listed too, so a leftover hidden `out.xls*` file next to the target
        // would also fail this check.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({"out.xls*"}, QDir::Files | QDir::Hidden),
                 old ? QStringList{"out.xls"} : QStringList());
    }

    void gridExportAsksBeforeCuttingRowsAbove65535_data() { yesAndNo(); }

    void gridExportAsksBeforeCuttingRowsAbove65535() {
        QFETCH(bool, answer);
        GridFixture f(true);
        // Row numbers are on, so the values sit in sheet column 1.
        const QString path = f.openNumbersAndAnswer(65537, answer);
        ExportGridToXls(f.query, &f.grid);
        QCOMPARE(f.env.ui.shown.value(0).kind, QString("ask"));
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QCOMPARE(QFile::exists(path), answer);
        if (!answer) return;
        const Sheet sheet = Biff2::read(path);
        // One title plus 65535 value cells: the last row written is sheet row 65535, and values
        // 65536 and 65537 are left out.
        QCOMPARE(sheet.cells.size(), 1 + 65535);
        QCOMPARE(sheet.at(65535, 1), QVariant(65535));
    }

    // --- workbook export ---------------------------------------------------------------------

    void workbookHoldsVisibleColumnsAsTextWithoutGaps() {
        GridFixture f(true);
        const QString path = f.env.path("book.xls");
        f.env.ui.fileNames.enqueue(path);
        // `ExportGridToExcel` returns true here, and it shows no message on success.
        QVERIFY(ExportGridToExcel(&f.grid));
        QCOMPARE(f.env.ui.lastFilter, QString("Excel文件(*.xls)|*.xls"));
        QVERIFY(f.env.ui.shown.isEmpty());
        QCOMPARE(f.env.ui.openedFiles, QStringList{path});
        QVERIFY(!QApplication::overrideCursor());

        const Workbook book = readWorkbook(path);
        QVERIFY(book.opened);
        // Four rows are the title plus three data rows. Five columns are the row-number column
        // plus the four visible fields: the hidden one is left out with no gap.
        QCOMPARE(book.rows, 4u);
        QCOMPARE(book.columns, quint16(5));
        const QStringList titles{"序号", "学生姓名", "数量", "金额", "日期"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(book.at(0, c), titles[c]);
        QCOMPARE(book.at(1, 1), QString("张三"));
        // Numbers are written as text: 12 as "12", 1234.5 as "1234.5", 70000 as "70000".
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
        // `parent` is '' in every row and `day` is '' for iid 2. Those cells are missing from the
        // expected keys, along with every body cell of column 1.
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
        // The ending check is case-sensitive, so "list.XLS" gets ".xls" added. "list" gets it too,
        // and "list.xls" is kept as it is.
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
        // -1 means no answer is queued and no question is expected.
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << "old.xls"
                             << "old.xls" << 1 << true;
        QTest::newRow("no") << "old.xls"
                            << "old.xls" << 0 << false;
        // "old" becomes "old.xls", which exists, so the question is asked.
        QTest::newRow("name without extension") << "old.xls"
                                                << "old" << 1 << true;
        // "old.XLS" is saved as "old.XLS.xls", a new file, so nothing is asked and the existing
        // file stays untouched.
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
        // The export reports failure only when the user answers No.
        QCOMPARE(ExportGridToExcel(&f.grid), answer != 0);
        QVERIFY(f.env.ui.unexpected.isEmpty());
        if (answer >= 0) {
            QCOMPARE(f.env.ui.shown.value(0).text, QString("该文件已经存在，要覆盖吗？"));
            QCOMPARE(f.env.ui.shown.value(0).title, QString("询问"));
        } else {
            QVERIFY(f.env.ui.shown.isEmpty());
        }
        // A replaced file has lost its old bytes and opens as a workbook. A kept one still holds
        // them.
        QCOMPARE(readAll(f.env.path(existing)) == "keep me", !replaced);
        QCOMPARE(readWorkbook(f.env.path(existing)).opened, replaced);
    }

    void workbookOf65537RecordsAsksAndStopsAfterRow65536_data() { yesAndNo(); }

    void workbookOf65537RecordsAsksAndStopsAfterRow65536() {
        QFETCH(bool, answer);
        GridFixture f(false);
        const QString path = f.openNumbersAndAnswer(65537, answer);
        // Yes returns true and writes the file. No returns false and writes nothing.
        QCOMPARE(ExportGridToExcel(&f.grid), answer);
        QCOMPARE(f.env.ui.shown.value(0).text,
                 QString("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？"));
        QCOMPARE(f.env.ui.shown.value(0).title, QString("询问"));
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QCOMPARE(QFile::exists(path), answer);
        if (!answer) return;
        const Workbook book = readWorkbook(path);
        QVERIFY(book.opened);
        // 65536 rows are the title plus values 1 to 65535. The last value read back is "65535" at
        // row 65535.
        QCOMPARE(book.rows, 65536u);
        QCOMPARE(book.at(1, 0), QString("1"));
        QCOMPARE(book.at(65535, 0), QString("65535"));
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
        // Each "description|pattern" pair becomes "description (pattern)", joined by ";;" and
        // trimmed of spaces around "|". A filter already in dialog form passes through unchanged.
        QCOMPARE(QtUi::dialogFilter(filter), dialog);
    }

    void workbookCancelledOrUnwritable_data() { unwritableExports(); }

    void workbookCancelledOrUnwritable() {
        QFETCH(QString, name);
        QFETCH(qint64, room);
        GridFixture f(false);
        // An empty file name stands for a cancelled dialog. The export returns true and shows
        // nothing.
        f.env.ui.fileNames.enqueue(QString());
        QVERIFY(ExportGridToExcel(&f.grid));
        QVERIFY(f.env.ui.shown.isEmpty());

        const QString path = f.env.path(name);
        const bool old = f.placeOldFile(path);
        f.env.ui.fileNames.enqueue(path);
        // Only the disk full row has an old file, so the replace question is answered Yes before
        // the write fails.
        if (old) f.env.ui.answers.enqueue(true); // replace it
        withRoom(room, [&] { QVERIFY(!ExportGridToExcel(&f.grid)); });
        QVERIFY(f.env.ui.unexpected.isEmpty());
        QCOMPARE(f.env.ui.errors().size(), 1);
        // The one error message names the file that could not be written.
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
