/*
 * Qt Test cases for two statistics pages: grade-and-class amount totals, and fee-item groups with
 * head counts, followed by their exports, permission gates, date buttons and the wait cursor
 * across five statistics runs. All cases share one PageSession, seeded once by arrange with sale
 * lines, students and items, and reuse the page pointers taken in initTestCase. Each case fills
 * widgets found by object name, presses buttons through PressOnPage, then checks the recorded UI
 * texts, the query rows, the x_xmtjb work table, the grids and the status bars. Qt Test runs the
 * slots in declaration order and state carries over, so cases that need a previous result first
 * make one with a known run.
 */
#include "QueryPageChecks.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/statistics/ClassStatsPage.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <memory>

namespace {
// March 2024 and one April line. Class 三(1)班 has three students, 三(2)班 one, 四(2)班 none; one
// line has neither grade nor class, one is an incoming line.
const QList<LineRow> Lines = {
    {"20240301001", "2024-03-01", "张三", "钢琴", 1, 300, "三年级", "三(1)班"},
    {"20240302001", "2024-03-02", "李四", "钢琴", 1, 200, "三年级", "三(1)班"},
    {"20240302001", "2024-03-02", "李四", "舞蹈", 1, 500, "三年级", "三(1)班"},
    {"20240305001", "2024-03-05", "王五", "钢琴", 1, 600, "四年级", "四(2)班"},
    {"20240306001", "2024-03-06", "赵六", "书法", 1, 70, "三年级", "三(2)班", "入库单"},
    {"20240310001", "2024-03-10", QVariant(), "美术", 1, 80, QString(), QString()},
    {"20240401001", "2024-04-01", "张三", "钢琴", 1, 999, "三年级", "三(1)班"},
};

// Seeds the shared session once: the sale lines, six students and three items. Head counts come
// from the student rows, not from the lines.
void arrange(TestEnv& env) {
    AddLines(env, Lines);
    // 孙七 has no line yet still counts toward 三(1)班, which gives it three heads. 王五 has a line but
    // no student row, so 四(2)班 counts 0. 五(1)班 has no lines and never shows up.
    const QStringList students[] = {{"张三", "三年级", "三(1)班"}, {"李四", "三年级", "三(1)班"},
                                    {"孙七", "三年级", "三(1)班"}, {"赵六", "三年级", "三(2)班"},
                                    {"周八", "五年级", "五(1)班"}, {"吴九", "五年级", "五(1)班"}};
    for (const QStringList& s : students)
        env.exec("insert into x_dwmcb(dwmc,njmc,bjmc) values(?,?,?)", {s[0], s[1], s[2]});
    // 美术 is left out here, so the item combo does not offer it, while its 80 line still forms its
    // own group.
    for (const char* item : {"钢琴", "书法", "舞蹈"})
        env.exec("insert into x_spb(gg) values(?)", {QString::fromUtf8(item)});
}

// Reads the work table the fee-item run writes and turns each row into
// "item/grade/class/heads/amount". The order by gg, njmc, bjmc makes the list comparable with the
// expected rows.
QStringList workTable() {
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    q.exec("select gg,njmc,bjmc,rs,je from x_xmtjb order by gg,njmc,bjmc");
    QStringList out;
    // Head count and amount go through Query::displayText so they compare as the grid shows them;
    // the three text columns are taken as plain strings.
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           Query::displayText(q.value(3)), Query::displayText(q.value(4))}
                   .join('/');
    return out;
}
} // namespace

// One fixture for both statistics pages. The session and page pointers live for the whole run and
// are released in cleanupTestCase.
class TestStatistics : public TestCases {
    Q_OBJECT
    std::unique_ptr<PageSession> s;
    ClassStatsPage* classes = nullptr;
    ItemStatsPage* items = nullptr;

    // Empty grade and class mean no filter, and "所有" means every item, so the defaults ask for
    // everything in the range.
    void setItemFilters(const QString& from, const QString& to, const QString& item = "所有",
                        const QString& grade = {}, const QString& className = {}) {
        namedChild<QLineEdit>(items, "Edit116")->setText(from);
        namedChild<QLineEdit>(items, "Edit117")->setText(to);
        namedChild<QComboBox>(items, "cbmc")->setEditText(item);
        namedChild<QComboBox>(items, "ComboBox27")->setEditText(grade);
        namedChild<QComboBox>(items, "ComboBox28")->setEditText(className);
    }
    // Shows the grade-and-class page first: the switch resets its dates.
    void setClassDates(const QString& from, const QString& to) {
        ShowPageOf(*s, classes);
        namedChild<QLineEdit>(classes, "Edit92")->setText(from);
        namedChild<QLineEdit>(classes, "Edit109")->setText(to);
    }

private slots:
    void initTestCase() {
        // The session is built with arrange as its seeding step, so every case below reads the
        // same lines and students.
        s = std::make_unique<PageSession>(QString(), arrange);
        classes = s->w->classStatsPage();
        items = s->w->itemStatsPage();
    }
    void cleanupTestCase() { s.reset(); }

protected:
    // Runs before each case. It restores the Memo2 text that gates, which sets a narrower Memo2,
    // relies on, and it empties the UI record so each case sees only its own messages.
    void beforeCase() override {
        namedChild<QPlainTextEdit>(s->w, "Memo2")->setPlainText("所有");
        s->env.ui.clear();
    }
    // Any dialog or prompt the case did not script fails the case and is listed by name.
    void afterCase() override {
        QVERIFY2(s->env.ui.unexpected.isEmpty(), qPrintable(s->env.ui.unexpected.join(", ")));
    }

private slots:
    // Runs first, so both grids are still empty. The item combo lists "所有" and then the x_spb
    // items.
    void startsWithItemsAndDefaultRanges() {
        QStringList list;
        for (int i = 0; i < namedChild<QComboBox>(items, "cbmc")->count(); ++i)
            list << namedChild<QComboBox>(items, "cbmc")->itemText(i);
        QCOMPARE(list, (QStringList{"所有", "书法", "舞蹈", "钢琴"}));
        QCOMPARE(namedChild<QComboBox>(items, "cbmc")->currentText(), QString("所有"));
        // The fee-item range defaults to the last 30 days up to today.
        QCOMPARE(namedChild<QLineEdit>(items, "Edit116")->text(), DaysAgo(30));
        QCOMPARE(namedChild<QLineEdit>(items, "Edit117")->text(), DaysAgo(0));
        QCOMPARE(namedChild<DbGrid>(items, "DBGrid16")->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("序号"));
        // Neither page has run yet, so both grids have no rows even though the header is already
        // set.
        QCOMPARE(namedChild<DbGrid>(items, "DBGrid16")->model()->rowCount(), 0);
        QCOMPARE(namedChild<DbGrid>(classes, "DBGrid11")->model()->rowCount(), 0);
    }

    void classPageShowsTheLastSixtyDays() {
        namedChild<QLineEdit>(classes, "Edit92")->setText("2020-01-01");
        namedChild<QLineEdit>(classes, "Edit109")->setText("");
        // Switching away and back is what resets the dates: the odd values set just above are
        // replaced by sixty days ago and today.
        namedChild<QTabWidget>(s->w, "pg1")->setCurrentWidget(s->w->entryPage());
        namedChild<QTabWidget>(s->w, "pg1")->setCurrentWidget(classes);
        QCOMPARE(namedChild<QLineEdit>(classes, "Edit92")->text(), DaysAgo(60));
        QCOMPARE(namedChild<QLineEdit>(classes, "Edit109")->text(), DaysAgo(0));
    }

    void sumsPerGradeAndClass_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        // March only. The incoming 70 line is summed with the rest. The line without grade or
        // class forms the "//80" group. 三(1)班 is 300+200+500 = 1000, and the April 999 is outside.
        QTest::newRow("every document type and the line without a class")
            << "2024-03-01"
            << "2024-03-31"
            << QStringList{"//80", "三年级/三(1)班/1000", "三年级/三(2)班/70", "四年级/四(2)班/600"};
        // Both ends are inclusive: 03-02 brings in 200+500 = 700, and 03-05 brings in the 600.
        QTest::newRow("both ends of the range")
            << "2024-03-02"
            << "2024-03-05" << QStringList{"三年级/三(1)班/700", "四年级/四(2)班/600"};
        QTest::newRow("a range without lines") << "2030-01-01"
                                               << "2030-12-31" << QStringList{};
    }
    void sumsPerGradeAndClass() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        setClassDates(from, to);
        PressOnPage(*s, namedChild<QPushButton>(classes, "BitBtn62"));
        // A good run shows nothing, neither message nor error.
        QCOMPARE(s->env.ui.texts(), QStringList());
        // The third column holds each group's summed amount.
        QCOMPARE(QueryRows(dbhouse->qbjtj, {"njmc", "bjmc", "expr1001"}), rows);
        QCOMPARE(namedChild<DbGrid>(classes, "DBGrid11")->model()->rowCount(), rows.size());
    }

    void classPageNeedsBothDates_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("from") << ""
                              << "2024-03-31";
        QTest::newRow("to") << "2024-03-01"
                            << "";
    }
    // First builds a four-row result, then blanks one date. The page shows a message and keeps the
    // last result rather than clearing it.
    void classPageNeedsBothDates() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        setClassDates("2024-03-01", "2024-03-31");
        PressOnPage(*s, namedChild<QPushButton>(classes, "BitBtn62"));
        setClassDates(from, to);
        PressOnPage(*s, namedChild<QPushButton>(classes, "BitBtn62"));
        QCOMPARE(s->env.ui.texts(), QStringList{"填单日期不能为空！"});
        // Still the four March groups from the run before the blank date.
        QCOMPARE(namedChild<DbGrid>(classes, "DBGrid11")->model()->rowCount(), 4);
    }

    // A date that does not convert leaves an empty grid, never the last result under the new
    // dates; its message quotes at most the first 40 characters typed.
    void classPageClosesItsGridOnABadDate_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("quoted");
        // Exactly 40 characters are quoted whole, with no ellipsis.
        const QString forty(40, 'x');
        // 10 000 characters that begin with a valid date; only the first 40 are quoted, followed
        // by "…".
        const QString page = "2024-03-31" + QString(9990, QChar(u'页'));
        // 39 letters, then an emoji of two UTF-16 units, then "2024". The cut keeps the emoji
        // whole, so the quote is left(41), that is 40 characters, plus "…".
        const QString emojiAtTheCut = QString(39, 'x') + QString::fromUtf8("😀") + "2024";
        QTest::newRow("no such day") << "2024-02-30"
                                     << "2024-03-31"
                                     << "2024-02-30";
        QTest::newRow("forty characters, whole") << "2024-03-01" << forty << forty;
        QTest::newRow("a pasted page, its start") << page << "2024-03-31" << page.left(40) + "…";
        QTest::newRow("a character of two units at the cut")
            << "2024-03-01" << emojiAtTheCut << emojiAtTheCut.left(41) + "…";
    }
    void classPageClosesItsGridOnABadDate() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, quoted);
        setClassDates("2024-03-01", "2024-03-31");
        PressOnPage(*s, namedChild<QPushButton>(classes, "BitBtn62"));
        // Proves a previous result exists, so the empty grid below comes from closing it.
        QCOMPARE(namedChild<DbGrid>(classes, "DBGrid11")->model()->rowCount(), 4);
        setClassDates(from, to);
        PressOnPage(*s, namedChild<QPushButton>(classes, "BitBtn62"));
        QCOMPARE(s->env.ui.errors(),
                 QStringList{"'" + quoted + "' 不是有效的日期，日期请按 yyyy-MM-dd 填写"});
        QCOMPARE(namedChild<DbGrid>(classes, "DBGrid11")->model()->rowCount(), 0);
        // The query itself is closed, not just the view emptied.
        QVERIFY(!dbhouse->qbjtj->active());
    }

    // Head counts are the students of the class, counted once per item group. Totals add up over
    // the groups: "every item" gives heads 1+0+3+3+0 = 7 and amount 70+80+500+500+600 = 1750.
    void groupsPerItemWithHeadCounts_data() {
        QTest::addColumn<QStringList>("filters"); // from, to, item, grade, class
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("heads");
        QTest::addColumn<QString>("amount");
        // 三(1)班 is counted once for each of its two items.
        QTest::newRow("every item") << QStringList{"2024-03-01", "2024-03-31", "所有", "", ""}
                                    << QStringList{"书法/三年级/三(2)班/1/70", "美术///0/80",
                                                   "舞蹈/三年级/三(1)班/3/500", "钢琴/三年级/三(1)班/3/500",
                                                   "钢琴/四年级/四(2)班/0/600"}
                                    << "7"
                                    << "1750";
        // Piano only: heads 3+0 = 3 and amount 500+600 = 1100.
        QTest::newRow("one item") << QStringList{"2024-03-01", "2024-03-31", "钢琴", "", ""}
                                  << QStringList{"钢琴/三年级/三(1)班/3/500", "钢琴/四年级/四(2)班/0/600"}
                                  << "3"
                                  << "1100";
        // The item filter matches whole names, so "钢" finds no piano lines and both totals read 0.
        QTest::newRow("exactly the item's name")
            << QStringList{"2024-03-01", "2024-03-31", "钢", "", ""} << QStringList{} << "0"
            << "0";
        // Grade 三年级 drops 美术 and 四(2)班: heads 1+3+3 = 7, amount 70+500+500 = 1070.
        QTest::newRow("grade") << QStringList{"2024-03-01", "2024-03-31", "所有", "三年级", ""}
                               << QStringList{"书法/三年级/三(2)班/1/70", "舞蹈/三年级/三(1)班/3/500",
                                              "钢琴/三年级/三(1)班/3/500"}
                               << "7"
                               << "1070";
        QTest::newRow("class") << QStringList{"2024-03-01", "2024-03-31", "所有", "", "四(2)班"}
                               << QStringList{"钢琴/四年级/四(2)班/0/600"} << "0"
                               << "600";
        // A range of one day still includes that day's 600.
        QTest::newRow("a one-day range") << QStringList{"2024-03-05", "2024-03-05", "钢琴", "", ""}
                                         << QStringList{"钢琴/四年级/四(2)班/0/600"} << "0"
                                         << "600";
        QTest::newRow("a range without lines")
            << QStringList{"2024-03-31", "2024-03-31", "所有", "", ""} << QStringList{} << "0"
            << "0";
    }
    // Each row first runs a 三年级 query, so every check also shows that the new run replaces the old
    // table, grid and totals.
    void groupsPerItemWithHeadCounts() {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, rows);
        QFETCH(QString, heads);
        QFETCH(QString, amount);
        setItemFilters("2024-03-01", "2024-03-31", "所有", "三年级");
        PressOnPage(*s,
                    namedChild<QPushButton>(items, "BitBtn82")); // a previous result that the run replaces
        setItemFilters(filters[0], filters[1], filters[2], filters[3], filters[4]);
        PressOnPage(*s, namedChild<QPushButton>(items, "BitBtn82"));
        QCOMPARE(s->env.ui.texts(), QStringList());
        // The work table and the query read from it must agree row for row.
        QCOMPARE(workTable(), rows);
        QCOMPARE(QueryRows(dbhouse->qxmtj, {"gg", "njmc", "bjmc", "rs", "je"}), rows);
        QCOMPARE(namedChild<DbGrid>(items, "DBGrid16")->model()->rowCount(), rows.size());
        // Panels 0 and 2 are captions; panels 1 and 3 hold the head-count and amount totals.
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(0), QString("合计数量"));
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(1), heads);
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(2), QString("合计金额"));
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(3), amount);
        // The progress bar ends at one step per group. Its maximum is checked only when there are
        // groups, so an empty run leaves it unchecked.
        QCOMPARE(namedChild<QProgressBar>(items, "pgxm")->value(), rows.size());
        if (!rows.isEmpty()) QCOMPARE(namedChild<QProgressBar>(items, "pgxm")->maximum(), rows.size());
        // The helper queries used during the run are closed once it ends.
        QVERIFY(!dbhouse->qcx->active());
        QVERIFY(!dbhouse->qsum->active());
    }

    void headCountsAreTakenAtTheRun() {
        setItemFilters("2024-03-01", "2024-03-31", "钢琴", "", "四(2)班");
        // A student added just before the run makes 四(2)班 count 1. Deleting them afterwards must
        // not change the stored count.
        s->env.exec("insert into x_dwmcb(dwmc,njmc,bjmc) values('新生','四年级','四(2)班')");
        PressOnPage(*s, namedChild<QPushButton>(items, "BitBtn82"));
        s->env.exec("delete from x_dwmcb where dwmc='新生'");
        // The head count was written into x_xmtjb at the run; it is not worked out again on read.
        QCOMPARE(workTable(), QStringList{"钢琴/四年级/四(2)班/1/600"});
    }

    // A run that fails, however it fails, leaves the last result whole: table, grid and totals.
    void failedRunKeepsTheLastResult_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // The trigger aborts only piano inserts, after the 书法 and 舞蹈 groups are written, so the
        // run fails partway through writing.
        QTest::newRow("insert refused halfway") << "insert"
                                                << "error"
                                                << "no piano";
        // An empty expected text matches any error text, so only the kind is checked.
        QTest::newRow("date that is no date") << "date"
                                              << "error"
                                              << "";
        QTest::newRow("empty from") << "from"
                                    << "message"
                                    << "日期不能为空！";
        QTest::newRow("empty to") << "to"
                                  << "message"
                                  << "日期不能为空！";
    }
    void failedRunKeepsTheLastResult() {
        QFETCH(QString, fault);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        setItemFilters("2024-03-01", "2024-03-31", "所有", "三年级");
        PressOnPage(*s, namedChild<QPushButton>(items, "BitBtn82"));
        // The baseline: three 三年级 groups with heads 7 and amount 1070.
        const QStringList before = workTable();
        QCOMPARE(before.size(), 3);

        // Every item of every grade, so the run would write the refused piano groups after others.
        setItemFilters("2024-03-01", "2024-03-31");
        // The trigger exists only for the one press and is dropped right after, so later cases
        // insert freely.
        if (fault == "insert")
            s->env.exec("create trigger refuse_piano before insert on x_xmtjb when new.gg='钢琴' "
                        "begin select raise(abort, 'no piano'); end");
        if (fault == "date") namedChild<QLineEdit>(items, "Edit117")->setText("2024-02-30");
        if (fault == "from") namedChild<QLineEdit>(items, "Edit116")->clear();
        if (fault == "to") namedChild<QLineEdit>(items, "Edit117")->clear();
        PressOnPage(*s, namedChild<QPushButton>(items, "BitBtn82"));
        if (fault == "insert") s->env.exec("drop trigger refuse_piano");

        // Exactly one dialog appears, of the expected kind, whatever the fault.
        QCOMPARE(s->env.ui.shown.size(), 1);
        QCOMPARE(s->env.ui.shown[0].kind, kind);
        QVERIFY2(s->env.ui.shown[0].text.contains(text), qPrintable(s->env.ui.shown[0].text));
        // Even the insert that failed partway leaves no new rows in the work table; it matches the
        // baseline exactly.
        QCOMPARE(workTable(), before);
        QCOMPARE(namedChild<DbGrid>(items, "DBGrid16")->model()->rowCount(), 3);
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(1), QString("7"));
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(3), QString("1070"));
        // A later run works on the same connection.
        s->env.ui.clear();
        // The two piano groups are the same as in the "one item" row above.
        setItemFilters("2024-03-01", "2024-03-31", "钢琴");
        PressOnPage(*s, namedChild<QPushButton>(items, "BitBtn82"));
        QCOMPARE(s->env.ui.texts(), QStringList());
        QCOMPARE(workTable().size(), 2);
    }

    void exportsReadBack_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("exporter");
        QTest::addColumn<QVariantList>("titles");
        QTest::addColumn<QVariantList>("firstRow");
        // 03-02 to 03-05 for 三(1)班 gives 200+500 = 700, read back from the sheet as a double.
        QTest::newRow("grade and class, every column")
            << "BitBtn62"
            << "BitBtn63" << QVariantList{"年级", "班级", "金额"} << QVariantList{"三年级", "三(1)班", 700.0};
        // The first title cell is blank, so the row-number column is left empty. The piano group
        // of 三(1)班 holds only the 03-02 line, 200, with its 3 heads.
        QTest::newRow("items, without the row numbers")
            << "BitBtn82"
            << "BitBtn88" << QVariantList{QVariant(), "项目名称", "年级", "班级", "数量", "金额"}
            << QVariantList{QVariant(), "钢琴", "三年级", "三(1)班", 3.0, 200.0};
    }
    // Sets the filters on both pages so the same body serves either run button. Buttons are looked
    // up from the main window, not from one page.
    void exportsReadBack() {
        QFETCH(QString, run);
        QFETCH(QString, exporter);
        QFETCH(QVariantList, titles);
        QFETCH(QVariantList, firstRow);
        setClassDates("2024-03-02", "2024-03-05");
        setItemFilters("2024-03-02", "2024-03-05", "钢琴");
        PressOnPage(*s, namedChild<QPushButton>(s->w, run));
        const Biff2::Sheet sheet = ExportThrough(*s, namedChild<QPushButton>(s->w, exporter));
        QCOMPARE(s->env.ui.texts(), QStringList{"数据导出完毕！"});
        // Row 0 holds the titles and row 1 the first group.
        QCOMPARE(SheetRow(sheet, 0), titles);
        QCOMPARE(SheetRow(sheet, 1), firstRow);
    }

    void exportOfNoRowsDoesNothing_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("exporter");
        QTest::newRow("grade and class") << "BitBtn62"
                                         << "BitBtn63";
        QTest::newRow("items") << "BitBtn82"
                               << "BitBtn88";
    }
    // The 2030 range yields no rows, so the export ends before any file is chosen.
    void exportOfNoRowsDoesNothing() {
        QFETCH(QString, run);
        QFETCH(QString, exporter);
        setClassDates("2030-01-01", "2030-01-31");
        setItemFilters("2030-01-01", "2030-01-31");
        PressOnPage(*s, namedChild<QPushButton>(s->w, run));
        PressOnPage(*s, namedChild<QPushButton>(s->w, exporter));
        QCOMPARE(s->env.ui.texts(), QStringList());
        // A file dialog would have been recorded as unexpected UI.
        QCOMPARE(s->env.ui.unexpected, QStringList()); // no file dialog
    }

    // The grade-and-class page is gated; the fee-item page is open to every operator.
    void gates_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("gated");
        QTest::newRow("grade and class") << "BitBtn62" << true;
        QTest::newRow("its export") << "BitBtn63" << true;
        QTest::newRow("fee items") << "BitBtn82" << false;
    }
    void gates() {
        QFETCH(QString, button);
        QFETCH(bool, gated);
        setClassDates("2024-03-01", "2024-03-31");
        setItemFilters("2024-03-01", "2024-03-31");
        // Closes both queries first, so being active afterwards shows that a run took place.
        dbhouse->qbjtj->close();
        dbhouse->qxmtj->close();
        // Two rights that do not include the grade-and-class page; afterCase's reset in beforeCase
        // restores "所有" for the next case.
        namedChild<QPlainTextEdit>(s->w, "Memo2")->setPlainText("单据录入保存\n修改删除");
        PressOnPage(*s, namedChild<QPushButton>(s->w, button));
        // Both the grade-and-class run and its export are refused with the same message; the
        // fee-item run passes.
        QCOMPARE(s->env.ui.texts(), gated ? QStringList{"您没有此权限！"} : QStringList());
        QCOMPARE(dbhouse->qbjtj->active() || dbhouse->qxmtj->active(), !gated);
    }

    void dateButtons_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("grade and class from") << "Edit92"
                                              << "BitBtn64"
                                              << "Edit109";
        QTest::newRow("grade and class to") << "Edit109"
                                            << "BitBtn65"
                                            << "";
        QTest::newRow("items from") << "Edit116"
                                    << "BitBtn89"
                                    << "Edit117";
        QTest::newRow("items to") << "Edit117"
                                  << "BitBtn90"
                                  << "cbmc";
    }
    // The third column names the field that focus is expected to reach after the button is used.
    void dateButtons() {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, focusAfter);
        CheckDateButton(*s, field, button, focusAfter);
    }

    // A run over all years takes a while: the hourglass shows while it runs and goes, also when an
    // unreadable date ends it.
    void statisticsRunUnderTheWaitCursor_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("list");
        // Each row names a page's run button, its from and to fields, and the object name of the
        // query that run opens.
        QTest::newRow("summary") << "BitBtn30"
                                 << "Edit80"
                                 << "Edit81"
                                 << "qtj";
        QTest::newRow("grade and class") << "BitBtn62"
                                         << "Edit92"
                                         << "Edit109"
                                         << "qbjtj";
        QTest::newRow("fee items") << "BitBtn82"
                                   << "Edit116"
                                   << "Edit117"
                                   << "qxmtj";
        QTest::newRow("reconciliation") << "BitBtn85"
                                        << "Edit112"
                                        << "Edit113"
                                        << "qsscx";
        QTest::newRow("payment methods") << "BitBtn74"
                                         << "Edit114"
                                         << "Edit115"
                                         << "qskfstj";
    }
    // Records the override cursor at the moment the query opens, then checks it is gone after a
    // good run and after a run stopped by a bad date.
    void statisticsRunUnderTheWaitCursor() {
        QFETCH(QString, button);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, list);
        auto* b = namedChild<QPushButton>(s->w, button);
        ShowPageOf(*s, b);
        Query* q = dbhouse->findChild<Query*>(list);
        QVERIFY(q);
        // -2 is neither the wait cursor nor the -1 of no override, so a query that never opens
        // fails the compare.
        int whileOpening = -2;
        // The lambda captures whileOpening by reference, so the connection is dropped below,
        // before that local goes out of scope.
        const QMetaObject::Connection watch =
            connect(q, &Query::opened, this, [&] { whileOpening = ScriptedUi::overrideShape(); });
        auto* fromField = namedChild<QLineEdit>(s->w, from);
        // 1900 to 2099 covers every seeded line, so each run has rows to open.
        fromField->setText("1900-01-01");
        namedChild<QLineEdit>(s->w, to)->setText("2099-12-31");
        PressOnPage(*s, b);
        disconnect(watch);
        QCOMPARE(s->env.ui.texts(), QStringList());
        QCOMPARE(whileOpening, int(Qt::WaitCursor));
        // -1 means no override cursor remains once the run is over.
        QCOMPARE(ScriptedUi::overrideShape(), -1);

        // Not a real day, so the run fails on the date.
        fromField->setText("2024-02-30");
        PressOnPage(*s, b);
        QCOMPARE(s->env.ui.errors().size(), 1);
        // The cursor recorded while the error was shown is already -1, so the hourglass is gone
        // before the dialog appears.
        QCOMPARE(s->env.ui.shown.last().cursor, -1);
        QCOMPARE(ScriptedUi::overrideShape(), -1);
    }
};

FEEBOOK_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
