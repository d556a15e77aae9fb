/*
 * Tests the import of students and fee items from .xls workbooks into the x_dwmcb and x_spb tables
 * through the base data page's import dialog. writeWorkbook builds a workbook from rows of
 * variants, and studentTitles and studentRow shape the student sheet. importFile scripts one whole
 * pass: it queues a Yes answer, a file name and a dialog handler, then presses "BitBtn37" so the
 * queued handler drives the dialog. Each case opens "TabSheet3" first, then checks the messages
 * shown, the rows stored and the grids. afterCase requires that no modal widget is left open.
 */
#include "PageSession.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "core/xls/WorkbookReader.h"
#include "core/xls/WorkbookWriter.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/TFormdyzl.h"
#include "widgets/NamedChild.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

namespace {
// Titles of the student sheet's nine columns, in the order studentRow fills them: the name first,
// the class last.
const QString StudentTitles[] = {"姓名", "备注",     "家长", "联系电话", "QQ号",
                                 "性别", "学校名称", "年级", "班级"};

// A workbook of the given rows, the first being the sheet's row 1: a double is a number cell,
// anything else a text cell, blank when empty.
QString writeWorkbook(const QString& path, const QList<QVariantList>& rows) {
    WorkbookWriter book;
    // Row and cell indices reach the writer unchanged. The reader counts from 1, so rows[1][0]
    // reads back as text(2, 1).
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // Only a QVariant holding a double becomes a number cell. An int or a digit string
            // such as "13900000000" is written as text, which lets cases cover both kinds of cell.
            if (v.typeId() == QMetaType::Double)
                book.addNumber(r, c, v.toDouble());
            else
                book.addText(r, c, v.toString());
        }
    // qFatal ends the whole run, so no case goes on to import a file that was never written.
    if (!book.save(path)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Turns the title array into one variant row, each title a text cell.
QVariantList studentTitles() {
    QVariantList titles;
    for (const QString& t : StudentTitles)
        titles << t;
    return titles;
}

// A student's row of the workbook: name, columns 3 to 8, class.
QVariantList studentRow(const QString& name, const QVariantList& details, const QString& cls) {
    // The second cell is always "不读". Details follow and blanks pad the row to eight cells, so the
    // class lands in the ninth. For example, studentRow("李四", {"李母"}, QString()) gives the name,
    // "不读", "李母", five blanks and an empty class. More than six details would push the class
    // further right.
    QVariantList row{name, "不读"};
    row << details;
    while (row.size() < 8)
        row << QString();
    row << cls;
    return row;
}

// "导入数据" pressed, then in the dialog the import button with the question answered Yes and
// the file chosen, then "返回". Returns the progress bar's range and position as the dialog closes.
struct BarState {
    // -1 stays in both fields if the dialog handler never runs.
    int maximum = -1, value = -1;
};
// The answer, the file name and the handler are queued before the press that uses them. The
// handler fills bar through a reference, and bar is read only after s.press has returned.
BarState importFile(PageSession& s, const QString& button, const QString& file) {
    BarState bar;
    s.env.ui.answers.enqueue(true);
    s.env.ui.fileNames.enqueue(file);
    s.env.ui.dialogs.enqueue([&bar, button](QDialog* d) {
        auto* dlg = static_cast<TFormdyzl*>(d);
        // The bar is read right after the import button's press and before "spSkinButton5" closes
        // the dialog, so it shows the state the import left behind.
        PageSession::press(d->findChild<QPushButton*>(button));
        bar = {namedChild<QProgressBar>(dlg, "pg1")->maximum(),
               namedChild<QProgressBar>(dlg, "pg1")->value()};
        PageSession::press(namedChild<QPushButton>(dlg, "spSkinButton5"));
        return d->result();
    });
    s.press("BitBtn37");
    return bar;
}

// FEEBOOK_TEST_DATA is a string literal, so the "/" joins it at compile time; a name such as
// "formula-items.xls" resolves under that folder.
QString testData(const QString& name) {
    return QStringLiteral(FEEBOOK_TEST_DATA "/") + name;
}

// Joins seven columns with '/' for one name and class, so an empty column shows as two adjacent
// slashes, as in "zs/张父/13800138000//男/一中/一年级". In SQLite a NULL column makes the whole '||' chain
// NULL.
QString student(const TestEnv& env, const QString& name, const QString& cls) {
    return env
        .scalar("select pyzjh||'/'||jz||'/'||lxdh||'/'||qqhm||'/'||xb||'/'||xxmc||'/'||njmc from x_dwmcb "
                "where dwmc=? and bjmc=?",
                {name, cls})
        .toString();
}
} // namespace

// The import of students and fee items from workbooks.
class TestImport : public TestCases {
    Q_OBJECT
protected:
    // A dialog handler that leaves its dialog open fails the case here.
    void afterCase() override { QCOMPARE(QApplication::activeModalWidget(), nullptr); }

private slots:
    void readerGivesEveryCellAsTrimmedText() {
        QTemporaryDir dir;
        // Each pair is a cell to write and the text the reader must give back. Whole doubles lose
        // ".0", and 1e20 comes back as full digits, not in exponent form. Text loses outer
        // whitespace but keeps inner spaces.
        const QList<std::pair<QVariant, QString>> cells = {
            {12.5, "12.5"},
            {100.0, "100"},
            {13800138000.0, "13800138000"},
            {0.1, "0.1"},
            {-2.25, "-2.25"},
            {1e20, "100000000000000000000"},
            {QString("  张 三 "), "张 三"},
            {QString("\tabc\n"), "abc"},
        };
        // The title takes sheet row 1, so the cells start at row 2. Each data row also writes a
        // blank text cell and an "x", which stretches the used range to column 3.
        QList<QVariantList> rows{{"标题"}};
        for (const auto& [value, text] : cells)
            rows << QVariantList{value, QString(), "x"};
        const WorkbookReader book(writeWorkbook(dir.filePath("cells.xls"), rows));
        // Eight cell rows plus the title give a row count of 9.
        QCOMPARE(book.rowCount(), int(cells.size()) + 1);
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(book.text(i + 2, 1), cells[i].second);
        // Blank cells, cells never written and cells outside the used range read as empty text.
        QCOMPARE(book.text(2, 2), QString());
        // Row 1 writes only its first cell, so (1, 3) was never written yet lies inside the used
        // range. (2, 4) lies to the right of the range, and row 10 lies below it.
        QCOMPARE(book.text(1, 3), QString());
        QCOMPARE(book.text(2, 4), QString());
        QCOMPARE(book.text(int(cells.size()) + 2, 1), QString());
    }

    void shippedSamplesImport() {
        PageSession s;
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        // The sample workbooks come from the source tree's "导入模板" folder, not from the test data.
        const QString samples = QStringLiteral(FEEBOOK_SOURCE_DIR "/导入模板/");
        // Two imports run in a row, students through "spSkinButton1" and then fee items through
        // "spSkinButton2". Each queues its own Yes answer, file and dialog handler.
        importFile(s, "spSkinButton1", samples + "姓名导入格式.xls");
        // Only the last filter the file chooser was given is kept; both imports ask for
        // "excel|*.xls".
        QCOMPARE(s.env.ui.lastFilter, QString("excel|*.xls"));
        importFile(s, "spSkinButton2", samples + "项目名称导入格式.xls");
        // Questions and successes alternate, so shown[1] and shown[3] below are the two success
        // messages.
        QCOMPARE(s.env.ui.texts(), (QStringList{"您确定要导入客户信息吗", "导入成功！",
                                                "您确定要导入商品信息吗", "导入成功！"}));
        QCOMPARE(s.env.ui.shown[0].title, QString("询问"));
        QVERIFY(s.env.ui.unexpected.isEmpty());
        // The workbook is read and stored under the hourglass, which is gone afterwards.
        for (int i : {1, 3})
            QCOMPARE(s.env.ui.shown[i].cursor, int(Qt::WaitCursor));
        // After both imports the override cursor shape reads -1, the same value
        // failingRowKeepsItsStudentAndEndsTheImport checks after a failure.
        QCOMPARE(ScriptedUi::overrideShape(), -1);

        // The grids show the imported rows without a reopen: DBGrid2 lists students, DBGrid3 fee
        // items.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"张三", "李四", "王小明"}));
        QCOMPARE(student(s.env, "张三", "一年级1班"),
                 QString("zs/张建国/13800138000/10001/男/实验小学/一年级"));
        QCOMPARE(student(s.env, "王小明", "二年级2班"),
                 QString("wxm/王强/13700137000/10003/男/实验小学/二年级"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid3"), "gg"),
                 (QStringList{"语文辅导", "数学辅导", "英语口语", "美术"}));
        QCOMPARE(s.env.scalar("select pyzjh||'/'||dj from x_spb where gg='英语口语'").toString(),
                 QString("yyky/650.5"));
    }

    void labelsOpenTheSampleFolder() {
        PageSession s;
        s.open("TabSheet3");
        // The handler clicks both labels, then rejects the dialog without importing. Each click
        // opens the same folder, so it is listed twice.
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            for (const char* label : {"Label1", "Label2"})
                QTest::mouseClick(d->findChild<QLabel*>(label), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        s.press("BitBtn37");
        const QString folder = s.env.folder() + "导入模板";
        QCOMPARE(s.env.ui.openedFolders, (QStringList{folder, folder}));
    }

    // A sheet of titles only, or an empty first sheet whatever the sheets after it hold.
    void noDataRowsImportNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fixture");
        // An empty fixture name makes the case write its own title-only workbook;
        // "empty-first-sheet.xls" comes from the test data instead.
        QTest::newRow("students") << "spSkinButton1"
                                  << "x_dwmcb" << QString();
        QTest::newRow("fee items") << "spSkinButton2"
                                   << "x_spb" << QString();
        QTest::newRow("empty first sheet") << "spSkinButton1"
                                           << "x_dwmcb"
                                           << "empty-first-sheet.xls";
    }
    void noDataRowsImportNothing() {
        QFETCH(QString, button);
        QFETCH(QString, table);
        QFETCH(QString, fixture);
        PageSession s;
        s.open("TabSheet3");
        const QString file = fixture.isEmpty() ? writeWorkbook(s.env.path("titles.xls"), {studentTitles()})
                                               : testData(fixture);
        const BarState bar = importFile(s, button, file);
        // A workbook without data rows still ends in the success message, with the table left
        // empty.
        QCOMPARE(s.env.ui.lastText(), QString("导入成功！"));
        QCOMPARE(s.env.count(table), 0);
        // Not 0..0, which shows a running bar.
        QCOMPARE(bar.maximum, 1);
        // The bar's maximum follows the sheet's rows: titles only give 1, and the five-row student
        // sheet gives 5. The value is 0 after every import checked here, whether it succeeds or
        // fails.
        QCOMPARE(bar.value, 0);
    }

    // Cells calculated by formulas import the results the spreadsheet program stored with them.
    void formulaCellsImportTheirResults_data() {
        // The expected imports are listed in iid order and joined by commas. An error result gives
        // empty text and a boolean gives TRUE, so 李四's parent is blank and his QQ number is
        // "TRUE". The price =1/0 stores 0.0.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("imported");
        // Names, parent, QQ number, grade and class made by formulas; then a parent =1/0 and a
        // QQ number =1<2; a class ="" leaves its row out.
        QTest::newRow("students")
            << "spSkinButton1"
            << "formula-students.xls"
            << "x_dwmcb"
            << "dwmc||'/'||jz||'/'||lxdh||'/'||qqhm||'/'||njmc||'/'||bjmc"
            << "张三/张建国/13800138000/10001/一年级/一年级1班,李四//13800138001/TRUE/一年级/一年级1班";
        // Prices =100+0.5, =B2*2 and =1/0; a name made by a formula.
        QTest::newRow("fee items") << "spSkinButton2"
                                   << "formula-items.xls"
                                   << "x_spb"
                                   << "gg||'/'||dj||'/'||pyzjh"
                                   << "钢琴/100.5/gq,书法/201.0/sf,围棋/0.0/wq";
    }
    void formulaCellsImportTheirResults() {
        QFETCH(QString, button);
        QFETCH(QString, fixture);
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, imported);
        PageSession s;
        s.open("TabSheet3");
        importFile(s, button, testData(fixture));
        QCOMPARE(s.env.ui.lastText(), QString("导入成功！"));
        QVERIFY(s.env.ui.errors().isEmpty());
        // Concatenates the chosen columns of every row, ordered by iid and joined with commas, so
        // one string comparison covers all rows.
        QCOMPARE(s.env
                     .scalar("select group_concat(" + columns + ", ',') from (select * from " + table +
                             " order by iid)")
                     .toString(),
                 imported);
    }

    // Texts of thousands of characters run on through several records, typed in or calculated;
    // Gnumeric runs a calculated one on without the byte of flags, parting a character.
    void longTextsImportWhole_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("LibreOffice") << "long-text.xls";
        QTest::newRow("Gnumeric") << "long-formula-text.xls";
    }
    void longTextsImportWhole() {
        QFETCH(QString, fixture);
        PageSession s;
        s.open("TabSheet3");
        importFile(s, "spSkinButton1", testData(fixture));
        QCOMPARE(s.env.ui.texts(), (QStringList{"您确定要导入客户信息吗", "导入成功！"}));
        const auto rows = [&](const QString& name, const QString& parent, const QString& school) {
            return s.env
                .scalar("select count(*) from x_dwmcb where dwmc=? and jz=? and xxmc=? and bjmc='一班'",
                        {name, parent, school})
                .toInt();
        };
        // The parent is 10 × 850 = 8,500 characters and the school is 2 × 4,600 = 9,200. 李四 has
        // 9,000 digits and 8,200 characters.
        QCOMPARE(rows("张三", QString("甲乙丙丁戊己庚辛壬癸").repeated(850), QString("ab").repeated(4600)),
                 1);
        QCOMPARE(rows("李四", QString("0123456789").repeated(900), QString("长").repeated(8200)), 1);
        // Two rows in all, one per student in the workbook.
        QCOMPARE(s.env.count("x_dwmcb"), 2);
    }

    // A calculated text that cannot be read is left out with a word; the workbook still imports.
    void unreadableTextResultLosesOnlyItsCell() {
        PageSession s;
        s.open("TabSheet3");
        QFile fixture(testData("long-formula-text.xls"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The whole fixture is read so that one cell can be patched in memory.
        QByteArray bytes = fixture.readAll();
        // The school of 张三, 9,200 characters, said to be 9,300.
        const QByteArray result = QByteArray::fromHex("07022020f02300");
        // The pattern must occur exactly once and past byte 0, so the patch touches only this
        // cell.
        const qsizetype at = bytes.indexOf(result);
        QVERIFY(at > 0 && bytes.indexOf(result, at + 1) < 0);
        // Writes 9300 as a 16-bit little-endian value four bytes into the match, so the stated
        // length no longer agrees with the 9,200 characters stored.
        qToLittleEndian(quint16(9300), bytes.data() + at + 4);
        // The patched bytes go to a new file, and the fixture on disk stays unchanged for other
        // cases.
        QFile file(s.env.path("坏单元格.xls"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        importFile(s, "spSkinButton1", file.fileName());
        // The warning comes after the success message and names G2: column G is the seventh, the
        // school, and row 2 is 张三's.
        QCOMPARE(s.env.ui.texts(), (QStringList{"您确定要导入客户信息吗", "导入成功！",
                                                "工作簿中这些单元格的内容无法读取，已按空白导入：G2"}));
        QVERIFY(s.env.ui.shown.last().icon == MessageIcon::Warning);
        // Only 张三's school is blank; his parent keeps its 8,500 characters and 李四's row is whole.
        QCOMPARE(s.env
                     .scalar("select group_concat(dwmc||'/'||length(jz)||'/'||xxmc, ',') from "
                             "(select * from x_dwmcb order by iid)")
                     .toString(),
                 "张三/8500/,李四/9000/" + QString("长").repeated(8200));
    }

    // Prices calculated by formulas are stored as the sheet shows them, at 15 digits.
    void calculatedPricesImportAsTheyShow() {
        PageSession s;
        s.open("TabSheet3");
        importFile(s, "spSkinButton2", testData("calculated-numbers.xls"));
        QCOMPARE(s.env.ui.lastText(), QString("导入成功！"));
        // dj is read back as a double for each name, in this order.
        QList<double> prices;
        for (const char* name : {"钢琴", "书法", "围棋", "美术"})
            prices << s.env.scalar("select dj from x_spb where gg=?", {QString(name)}).toDouble();
        // Compared exactly: 94.05000000000001 is not 94.05.
        QCOMPARE(prices, (QList<double>{94.05, 0.3, 0.666666666666667, 3.33333333333333e19}));
    }

    // A workbook whose structure is protected is stored encrypted under the built-in password;
    // it imports as the spreadsheet opens it. LibreOffice saves it with RC4, Excel 2003 and
    // later with RC4 CryptoAPI.
    void protectedStructureImports_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("RC4") << "protected-structure.xls";
        QTest::newRow("RC4 CryptoAPI, 128-bit keys") << "cryptoapi-128.xls";
        QTest::newRow("RC4 CryptoAPI, 40-bit keys") << "cryptoapi-40.xls";
    }
    void protectedStructureImports() {
        QFETCH(QString, file);
        PageSession s;
        s.open("TabSheet3");
        importFile(s, "spSkinButton1", testData(file));
        QCOMPARE(s.env.ui.texts(), (QStringList{"您确定要导入客户信息吗", "导入成功！"}));
        QCOMPARE(s.env
                     .scalar("select group_concat(dwmc||lxdh||bjmc, ',') from (select * from x_dwmcb "
                             "order by iid)")
                     .toString(),
                 QString("张三13800138001一班,李四13800138002一班,王五13800138003一班,"
                         "赵六13800138004一班,孙七13800138005一班,周八13800138006一班"));
        // "家长" repeated 600 times is 1,200 characters, and all six rows must hold it after
        // decryption.
        QCOMPARE(
            s.env.scalar("select count(*) from x_dwmcb where jz=?", {QString("家长").repeated(600)}).toInt(),
            6);
    }

    void studentRowsReplaceByNameAndClass() {
        PageSession s;
        // Two rows named 张三 already exist, in 一班 and in 二班; the workbook holds only the 一班 one.
        s.env.exec("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) values "
                   "('张三','old','旧家长','1','2','女','旧校','旧年级','一班'),"
                   "('张三','zs','二班家长','3','4','男','一中','一年级','二班')");
        // The old iid is kept to show that the row is replaced by a new insert: the imported row
        // must have a larger iid.
        const int oldIid = s.env.scalar("select iid from x_dwmcb where bjmc='一班'").toInt();
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        const QString file = writeWorkbook(
            s.env.path("students.xls"),
            {studentTitles(),
             // Trimmed, numbers as their digits, an empty QQ cell gives empty text.
             studentRow("  张三 ", {" 张父 ", 13800138000.0, QString(), "男", "一中", "一年级"}, "一班"),
             studentRow("李四", {"李母"}, QString()), studentRow(QString(), {"无名"}, "一班"),
             studentRow("王五", {"王父", "13900000000", 10086.0, "男", "二中", "二年级"}, "二班")});

        // The sheet has five rows, title included, and the bar's maximum is 5. The row without a
        // class and the row without a name count toward it but are not stored.
        const BarState bar = importFile(s, "spSkinButton1", file);
        QCOMPARE(s.env.ui.texts(), (QStringList{"您确定要导入客户信息吗", "导入成功！"}));
        QCOMPARE(bar.maximum, 5);
        QCOMPARE(bar.value, 0);
        QVERIFY(s.env.scalar("select iid from x_dwmcb where dwmc='张三' and bjmc='一班'").toInt() > oldIid);
        // pyzjh is "zs" rather than the old row's "old", so it is made anew and not carried over
        // from the replaced row.
        QCOMPARE(student(s.env, "张三", "一班"), QString("zs/张父/13800138000//男/一中/一年级"));
        // An empty QQ cell must store empty text, not NULL; a NULL would also empty the whole
        // string student() builds.
        QCOMPARE(s.env.count("x_dwmcb", "qqhm is null"), 0);
        // 张三's 二班 row is untouched, since rows are matched on name and class together.
        QCOMPARE(student(s.env, "张三", "二班"), QString("zs/二班家长/3/4/男/一中/一年级"));
        QCOMPARE(student(s.env, "王五", "二班"), QString("ww/王父/13900000000/10086/男/二中/二年级"));
        // Rows without name or class are left out; the rows after them are still imported.
        QCOMPARE(s.env.count("x_dwmcb", "dwmc='李四' or jz='无名'"), 0);
        // The untouched 二班 row comes first, then the two inserted rows in workbook order.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "bjmc"),
                 (QStringList{"二班", "一班", "二班"}));

        // The same workbook again: still one row per name and class.
        importFile(s, "spSkinButton1", file);
        // Importing the same file again replaces rather than adds: three rows, one 张三 in 一班.
        QCOMPARE(s.env.count("x_dwmcb"), 3);
        QCOMPARE(s.env.count("x_dwmcb", "dwmc='张三' and bjmc='一班'"), 1);
    }

    void itemRowsReplaceByName() {
        PageSession s;
        // The old rows are "English", which differs from the workbook's "english" only in case,
        // and 书法, which the workbook does not hold.
        s.env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('English','old','型号','','',100),"
                   "('书法','sf','','','',30)");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        // Prices "abc", a missing cell and "1,000" all store 0.0. " 12.5 " is trimmed to 12.5, the
        // same as the number cell 12.5. The row without a name is skipped.
        const QString file = writeWorkbook(s.env.path("items.xls"), {{"项目名称", "单价"},
                                                                     {"语文", "abc"},
                                                                     {"数学", " 12.5 "},
                                                                     {"美术", 12.5},
                                                                     {"舞蹈"},
                                                                     {"围棋", "1,000"},
                                                                     {QString(), "50"},
                                                                     {"english", "80"}});
        importFile(s, "spSkinButton2", file);
        QCOMPARE(s.env.ui.lastText(), QString("导入成功！"));
        const auto price = [&](const QString& name) {
            return s.env.scalar("select dj from x_spb where gg=?", {name});
        };
        QCOMPARE(price("语文"), QVariant(0.0));
        QCOMPARE(price("数学"), QVariant(12.5));
        QCOMPARE(price("美术"), QVariant(12.5));
        QCOMPARE(price("舞蹈"), QVariant(0.0));
        QCOMPARE(price("围棋"), QVariant(0.0));
        // Names compare without regard to case: the workbook's spelling replaces the old row.
        QCOMPARE(s.env.scalar("select gg||'/'||pyzjh||'/'||dj from x_spb where gg='English'").toString(),
                 QString("english/english/80.0"));
        // pyzjh for 围棋 comes out as "wq", made from the name as for the other rows.
        QCOMPARE(s.env.scalar("select pyzjh from x_spb where gg='围棋'").toString(), QString("wq"));
        // 书法 was not in the workbook, so it stays first. The rest follow in workbook order, with
        // english last because it replaced the old English row by a new insert.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid3"), "gg"),
                 (QStringList{"书法", "语文", "数学", "美术", "舞蹈", "围棋", "english"}));

        importFile(s, "spSkinButton2", file);
        // A second import keeps seven rows with seven distinct names.
        QCOMPARE(s.env.count("x_spb"), 7);
        QCOMPARE(s.env.scalar("select count(distinct gg) from x_spb").toInt(), 7);
    }

    void fileThatIsNoWorkbookImportsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        // Each row gives a file name, its bytes and a phrase the error must contain; the error
        // must also contain the file name.
        QTest::newRow("text renamed")
            << "名单.xls" << QByteArray("姓名\t班级\n张三\t一班\n") << "不是可以读取的";
        QTest::newRow("empty file") << "空.xls" << QByteArray() << "不是可以读取的";
        // "password" is a marker, not content: the case body writes a real workbook and patches it
        // instead.
        QTest::newRow("password") << "加密.xls" << QByteArray("password") << "设有密码";
        const auto fixture = [](const QString& name) {
            QFile file(testData(name));
            if (!file.open(QIODevice::ReadOnly)) qFatal("no %s", qPrintable(name));
            return file.readAll();
        };
        // Saved by LibreOffice with a password of its own.
        QTest::newRow("password of its own") << "密码.xls" << fixture("password.xls") << "设有密码";
        QTest::newRow("password of its own, RC4 CryptoAPI")
            << "密码2.xls" << fixture("cryptoapi-password.xls") << "设有密码";
        // Zip bytes give the .xlsx message whether the name ends in .xlsx or .xls, so the content
        // decides, not the extension.
        QTest::newRow("newer workbook")
            << "名单.xlsx" << QByteArray("PK\x03\x04 rest of a zip", 20) << ".xlsx";
        QTest::newRow("newer workbook renamed")
            << "名单2.xls" << QByteArray("PK\x03\x04 rest of a zip", 20) << ".xlsx";
    }
    void fileThatIsNoWorkbookImportsNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        PageSession s;
        // A student stored beforehand must come through unchanged, showing that a refused file
        // leaves the table alone.
        s.env.exec("insert into x_dwmcb(dwmc,pyzjh,bjmc) values('张三','zs','一班')");
        s.open("TabSheet3");
        const QString path = s.env.path(name);
        if (content == "password") {
            // A workbook saved with a password carries FILEPASS among its first records. Put in
            // place of the window record, with two short records, it fills the same bytes.
            writeWorkbook(path, {studentTitles(), studentRow("张三", {}, "一班")});
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const int window = int(bytes.indexOf(QByteArray::fromHex("3d001200")));
            QVERIFY(window > 0);
            // The three replacement records are 10 + 6 + 6 = 22 bytes, equal to the 22 replaced,
            // so every later offset stays where it was.
            bytes.replace(window, 22,
                          QByteArray::fromHex("2f000600000034127856"
                                              "130002000000"
                                              "af0102000000"));
            // Written back from offset 0 over the same length, so the file's size is unchanged.
            file.seek(0);
            file.write(bytes);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        importFile(s, "spSkinButton1", path);
        QCOMPARE(s.env.ui.errors().size(), 1);
        QVERIFY2(s.env.ui.errors()[0].contains(name), qPrintable(s.env.ui.errors()[0]));
        QVERIFY2(s.env.ui.errors()[0].contains(says), qPrintable(s.env.ui.errors()[0]));
        QVERIFY(!s.env.ui.texts().contains("导入成功！"));
        QCOMPARE(s.env.scalar("select group_concat(dwmc||pyzjh||bjmc) from x_dwmcb").toString(),
                 QString("张三zs一班"));
    }

    // A large file is told from a workbook by its first bytes and refused without being read in
    // whole, whether or not it starts as a workbook's container does.
    void largeFileThatIsNoWorkbookIsRefusedFromItsStart_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("zeros") << QByteArray();
        QFile workbook(testData("cells.xls"));
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        // The container's header, whose tables then name sectors of zeros.
        QTest::newRow("a container's header, then zeros") << workbook.read(512);
    }
    void largeFileThatIsNoWorkbookIsRefusedFromItsStart() {
        QFETCH(QByteArray, head);
        PageSession s;
        s.open("TabSheet3");
        const QString path = s.env.path("大文件.xls");
        {
            // 600 MB that take no disk: a sparse file.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(head), head.size());
            // qint64(600) << 20 is 600 × 1,048,576 = 629,145,600 bytes, zeros beyond the head.
            QVERIFY(file.resize(qint64(600) << 20));
        }
        // The bytes this process has read from files, by any means but mapping.
        const auto bytesRead = [] {
            QFile io(QStringLiteral("/proc/self/io"));
            if (!io.open(QIODevice::ReadOnly)) qFatal("cannot read /proc/self/io");
            for (const QByteArray& line : io.readAll().split('\n'))
                if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
            qFatal("no rchar in /proc/self/io");
        };
        // Only the import runs between the two readings.
        const qint64 before = bytesRead();
        importFile(s, "spSkinButton1", path);
        const qint64 read = bytesRead() - before;
        QCOMPARE(s.env.ui.errors(),
                 QStringList("“大文件.xls”不是可以读取的Excel 97-2003工作簿(.xls)，没有导入任何数据。"));
        // 16 << 20 is 16 MiB, under 3% of the 600 MiB file, so reading the file in whole would
        // fail here.
        QVERIFY2(read < (16 << 20), qPrintable(QString::number(read)));
        QCOMPARE(s.env.count("x_dwmcb"), 0);
    }

    void failingRowKeepsItsStudentAndEndsTheImport() {
        PageSession s;
        // 坏 already exists in 一班 with parent 原家长, and the trigger aborts every insert of 坏, so
        // that row's replacement fails.
        s.env.exec("insert into x_dwmcb(dwmc,pyzjh,jz,bjmc) values('坏','h','原家长','一班')");
        s.env.exec("create trigger refuse before insert on x_dwmcb when new.dwmc='坏' "
                   "begin select raise(abort, '拒绝写入'); end");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        const QString file =
            writeWorkbook(s.env.path("students.xls"),
                          {studentTitles(), studentRow("甲", {"甲父"}, "一班"),
                           studentRow("坏", {"新家长"}, "一班"), studentRow("乙", {"乙父"}, "一班")});
        const BarState bar = importFile(s, "spSkinButton1", file);
        QCOMPARE(s.env.ui.errors().size(), 1);
        const QString error = s.env.ui.errors()[0];
        // 坏 is sheet row 3: the title is row 1 and 甲 is row 2. One row, 甲, was stored before the
        // failure.
        QVERIFY2(error.contains("拒绝写入") && error.contains("第3行") && error.contains("已导入1行"),
                 qPrintable(error));
        QVERIFY(!s.env.ui.texts().contains("导入成功！"));
        // The error shows without the wait cursor, and no override cursor is left behind.
        QCOMPARE(s.env.ui.shown.last().cursor, -1);
        QCOMPARE(ScriptedUi::overrideShape(), -1);
        QCOMPARE(bar.value, 0);
        // The rows before stay, the failing row's student keeps its row, the rows after are not read.
        QCOMPARE(s.env.scalar("select group_concat(dwmc||jz, ',') from (select * from x_dwmcb order by iid)")
                     .toString(),
                 QString("坏原家长,甲甲父"));
        // The grid matches the table: the kept 坏 row and 甲, with nothing from 乙.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"), (QStringList{"坏", "甲"}));
    }

    void noAnswerOrNoFileImportsNothing() {
        PageSession s;
        s.open("TabSheet3");
        // The first question is answered No, so the student import ends before asking for a file.
        // The second is answered Yes, but the chooser returns an empty name, so the item import
        // ends too.
        s.env.ui.answers.enqueue(false);
        s.env.ui.answers.enqueue(true);
        s.env.ui.fileNames.enqueue(QString());
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* dlg = static_cast<TFormdyzl*>(d);
            PageSession::press(namedChild<QPushButton>(dlg, "spSkinButton1"));
            PageSession::press(namedChild<QPushButton>(dlg, "spSkinButton2"));
            PageSession::press(namedChild<QPushButton>(dlg, "spSkinButton5"));
            return d->result();
        });
        s.press("BitBtn37");
        QCOMPARE(s.env.ui.texts(), (QStringList{"您确定要导入客户信息吗", "您确定要导入商品信息吗"}));
        QVERIFY(s.env.ui.unexpected.isEmpty());
        // The only queued file name was taken, so the chooser was asked exactly once, by the item
        // import.
        QVERIFY(s.env.ui.fileNames.isEmpty());
    }

    void importNeedsBaseDataPermission() {
        // The permission string passed here is meant to lack the base data right, so "BitBtn37"
        // only shows the refusal; no dialog handler is queued.
        PageSession s("单据录入保存|应收款|");
        s.open("TabSheet3");
        s.press("BitBtn37");
        QCOMPARE(s.env.ui.texts(), QStringList{"您没有此权限！"});
        QVERIFY(s.env.ui.unexpected.isEmpty());
    }
};

// The .moc include must follow, because TestImport declares Q_OBJECT inside this .cpp file.
FEEBOOK_TEST_MAIN(TestImport)
#include "tst_import.moc"
