/*
 * Seeds eight receipt lines and checks the line query page and the summary statistics page against
 * them. Each case sets the filter fields, presses a page button through PressOnPage and reads the
 * result back. It checks the open queries on dbhouse, the grids, the status bar panels and any
 * messages the environment recorded. One PageSession is shared by every case, so queries, fields
 * and the Memo2 permission text carry over between cases. beforeCase resets the permissions and
 * messages so each case starts from the same state. backClosesTheProgram ends the session's window
 * and must stay the last case.
 */
#include "QueryPageChecks.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/queries/LineQueryPage.h"
#include "pages/accounts/statistics/SummaryStatsPage.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {
// Lines of March 2024 and one of April. Besides what the filters pick: a line without a student
// name, an incoming one, and three models or units of one item.
const QList<LineRow> Lines = {
    {"20240301001", "2024-03-01", "张三", "钢琴", 2, 300, "三年级", "三(1)班", "出库单", "一对一", "课时",
     "2024春", "现金"},
    {"20240301001", "2024-03-01", "张三", "舞蹈", 1, 500, "三年级", "三(1)班", "出库单", "中国舞", "课时",
     "2024春", "现金"},
    {"20240305001", "2024-03-05", "李四", "钢琴", 4, 600, "四年级", "四(2)班", "出库单", "小组", "课时",
     "2024春", "微信"},
    {"20240310001", "2024-03-10", "张小三", "书法", 1, 70, "三年级", "三(2)班", "出库单", "硬笔", "课时",
     "2023秋", ""},
    {"20240310002", "2024-03-10", QVariant(), "美术", 1, 80, "三年级", "三(1)班", "出库单", "素描", "课时",
     "2024春", "现金"},
    {"20240312001", "2024-03-12", "王五", "钢琴", 3, 450, "三年级", "三(1)班", "入库单", "一对一", "课时",
     "2024春", "现金"},
    {"20240320001", "2024-03-20", "赵六", "钢琴", 1, 150, "四年级", "四(2)班", "出库单", "一对一", "次",
     "2024春", "现金"},
    {"20240401001", "2024-04-01", "张三", "钢琴", 5, 999, "三年级", "三(1)班", "出库单", "一对一", "课时",
     "2024春", "现金"},
};

// Summary rows as "item/model/unit/quantity/amount", sorted.
QStringList summaryRows() {
    // Sorting makes the comparison independent of the order in which the summary query returns its
    // groups.
    QStringList rows = QueryRows(dbhouse->qtj, {"gg", "xh", "dw", "sl", "je"});
    rows.sort();
    return rows;
}
} // namespace

class TestLineQuery : public TestCases {
    Q_OBJECT
    std::unique_ptr<PageSession> s;
    LineQueryPage* lines = nullptr;
    SummaryStatsPage* summary = nullptr;

    // Only the name, number and date range have to be given. The defaults leave grade, class and
    // semester empty and set the payment method to 所有.
    void setLineFilters(const QString& name, const QString& number, const QString& from, const QString& to,
                        const QString& grade = {}, const QString& className = {},
                        const QString& method = "所有", const QString& semester = {}) {
        namedChild<QLineEdit>(lines, "Edit75")->setText(name);
        namedChild<QLineEdit>(lines, "Edit54")->setText(number);
        namedChild<QLineEdit>(lines, "Edit76")->setText(from);
        namedChild<QLineEdit>(lines, "Edit77")->setText(to);
        namedChild<QComboBox>(lines, "ComboBox21")->setEditText(grade);
        namedChild<QComboBox>(lines, "ComboBox22")->setEditText(className);
        namedChild<QComboBox>(lines, "ComboBox26")->setEditText(method);
        namedChild<QComboBox>(lines, "cbxqcx")->setEditText(semester);
    }
    void setSummaryFilters(const QString& from, const QString& to, const QString& grade = {},
                           const QString& className = {}) {
        namedChild<QLineEdit>(summary, "Edit80")->setText(from);
        namedChild<QLineEdit>(summary, "Edit81")->setText(to);
        namedChild<QComboBox>(summary, "ComboBox23")->setEditText(grade);
        namedChild<QComboBox>(summary, "ComboBox24")->setEditText(className);
    }

private slots:
    void initTestCase() {
        // The callback adds the Lines rows to the session's environment before the pages are taken
        // from the session's window.
        s = std::make_unique<PageSession>(QString(), [](TestEnv& env) { AddLines(env, Lines); });
        lines = s->w->lineQueryPage();
        summary = s->w->summaryStatsPage();
    }
    void cleanupTestCase() { s.reset(); }

protected:
    void beforeCase() override {
        // Memo2 holds the permission text that gateOfEveryAction varies. Resetting it to 所有 lets
        // every other case run each action without the refusal message.
        namedChild<QPlainTextEdit>(s->w, "Memo2")->setPlainText("所有");
        s->env.ui.clear();
    }
    void afterCase() override {
        QVERIFY2(s->env.ui.unexpected.isEmpty(), qPrintable(s->env.ui.unexpected.join(", ")));
    }

private slots:

    // Before any query: the start-up's ranges and lists, empty grids.
    void startsWithDefaultsAndEmptyGrids() {
        // Both pages start with a range from 30 days ago to today.
        QCOMPARE(namedChild<QLineEdit>(lines, "Edit76")->text(), DaysAgo(30));
        QCOMPARE(namedChild<QLineEdit>(lines, "Edit77")->text(), DaysAgo(0));
        QCOMPARE(namedChild<QLineEdit>(summary, "Edit80")->text(), DaysAgo(30));
        QCOMPARE(namedChild<QLineEdit>(summary, "Edit81")->text(), DaysAgo(0));
        QCOMPARE(namedChild<QComboBox>(lines, "ComboBox26")->currentText(), QString("所有"));
        QCOMPARE(namedChild<QComboBox>(lines, "ComboBox26")->itemText(0), QString("所有"));
        // The payment method list is 所有 followed by one entry per 收款方式 row in x_fzb. The grade
        // list has no such extra entry: it holds exactly the 年级 rows.
        QCOMPARE(namedChild<QComboBox>(lines, "ComboBox26")->count(),
                 1 + s->env.count("x_fzb", "bz='收款方式'"));
        QCOMPARE(namedChild<QComboBox>(lines, "ComboBox21")->count(), s->env.count("x_fzb", "bz='年级'"));
        QVERIFY(namedChild<QComboBox>(lines, "ComboBox6")->isHidden());
        QVERIFY(namedChild<QComboBox>(summary, "ComboBox7")->isHidden());
        QCOMPARE(namedChild<QLabel>(lines, "Label108")->text(), QString("请先点击“查询按钮”"));
        QCOMPARE(namedChild<DbGrid>(lines, "DBGrid5")->model()->rowCount(), 0);
        QCOMPARE(namedChild<DbGrid>(summary, "DBGrid6")->model()->rowCount(), 0);
        QCOMPARE(namedChild<DbGrid>(lines, "DBGrid5")->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("序号"));
    }

    void lineQueryFilters_data() {
        QTest::addColumn<QStringList>("filters"); // name, number, from, to, grade, class, method, semester
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        // Receipt numbers of the lines each row expects. A number appears twice when its receipt
        // has two matching lines.
        const QString a = "20240301001", c = "20240305001", d = "20240310001", h = "20240320001";
        const QStringList march = {"", "", "2024-03-01", "2024-03-31", "", "", "所有", ""};
        // Returns the March filters with one field replaced; index 0 is the name and index 6 the
        // payment method.
        const auto with = [&march](int index, const QString& value) {
            QStringList filters = march;
            filters[index] = value;
            return filters;
        };
        // Left out: the line without a student name, the 入库单 line and the April line. The rest sum
        // to 300+500+600+70+150 = 1620 with quantity 2+1+4+1+1 = 9.
        QTest::newRow("every named outgoing line") << march << QStringList{a, a, c, d, h} << "1620"
                                                   << "9";
        // The name matches on any part: 张三 and 张小三 both contain 三, giving 300 + 500 + 70 = 870 and
        // quantity 4.
        QTest::newRow("part of the name") << with(0, "三") << QStringList{a, a, d} << "870"
                                          << "4";
        QTest::newRow("whole receipt number") << with(1, c) << QStringList{c} << "600"
                                              << "4";
        // The number filter matches whole numbers only, so a prefix of 20240305001 finds nothing
        // and both sums are 0.
        QTest::newRow("number prefix finds nothing") << with(1, "2024030") << QStringList{} << "0"
                                                     << "0";
        // Both dates are inclusive: the lines of 03-05 and 03-10 give 600 + 70 = 670.
        QTest::newRow("both ends of the range")
            << QStringList{"", "", "2024-03-05", "2024-03-10", "", "", "所有", ""} << QStringList{c, d}
            << "670"
            << "5";
        // An empty start date puts no lower limit on the range, keeping the 03-01 and 03-05 lines.
        QTest::newRow("open start") << QStringList{"", "", "", "2024-03-05", "", "", "所有", ""}
                                    << QStringList{a, a, c} << "1400"
                                    << "7";
        QTest::newRow("grade") << with(4, "三年级") << QStringList{a, a, d} << "870"
                               << "4";
        QTest::newRow("class") << with(5, "三(1)班") << QStringList{a, a} << "800"
                               << "3";
        QTest::newRow("payment method") << with(6, "微信") << QStringList{c} << "600"
                                        << "4";
        // An empty payment method is not a wildcard: it matches only the line whose method is
        // empty. 所有 is what matches every method.
        QTest::newRow("emptied payment method") << with(6, "") << QStringList{d} << "70"
                                                << "1";
        QTest::newRow("semester") << with(7, "2023秋") << QStringList{d} << "70"
                                  << "1";
    }
    void lineQueryFilters() {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, numbers);
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        setLineFilters(filters[0], filters[1], filters[2], filters[3], filters[4], filters[5], filters[6],
                       filters[7]);
        // The hidden receipt type combo is set to 入库单 first, and after the query it must read 出库单
        // again. The query always restores the outgoing type.
        namedChild<QComboBox>(lines, "ComboBox6")->setCurrentText("入库单");
        PressOnPage(*s, namedChild<QPushButton>(lines, "BitBtn27"));
        QCOMPARE(s->env.ui.texts(), QStringList());
        QCOMPARE(namedChild<QComboBox>(lines, "ComboBox6")->currentText(), QString("出库单"));
        // Compares the receipt numbers in the order the query returns them, so the expected lists
        // are in that order.
        QCOMPARE(QueryRows(dbhouse->qmxcx, {"djh"}), numbers);
        QCOMPARE(namedChild<DbGrid>(lines, "DBGrid5")->model()->rowCount(), numbers.size());
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(0), QString("总金额："));
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(1), amount);
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(2), QString("总数量："));
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(3), quantity);
        // The sums have been read into the status bar by now, and qsum must not be left open.
        QVERIFY(!dbhouse->qsum->active());
    }

    // The grid empties, the sums stay as they were.
    void badDateEndsTheLineQuery() {
        setLineFilters("", "", "2024-03-01", "2024-03-31");
        PressOnPage(*s, namedChild<QPushButton>(lines, "BitBtn27"));
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(1), QString("1620"));
        // 30 February does not exist, so the second query must stop with exactly one error.
        namedChild<QLineEdit>(lines, "Edit77")->setText("2024-02-30");
        PressOnPage(*s, namedChild<QPushButton>(lines, "BitBtn27"));
        QCOMPARE(s->env.ui.errors().size(), 1);
        QCOMPARE(namedChild<DbGrid>(lines, "DBGrid5")->model()->rowCount(), 0);
        // The grid is emptied, but the status bar keeps the first query's 1620 and 9.
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(1), QString("1620"));
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(3), QString("9"));
    }

    void summaryByItem_data() {
        QTest::addColumn<QStringList>("filters"); // from, to, grade, class
        QTest::addColumn<QStringList>("rows");
        // From March through April, 钢琴/一对一/课时 adds the 03-01 and 04-01 lines: 2 + 5 = 7 and 300 +
        // 999 = 1299. The unnamed 美术 line counts in the summary, though the line query leaves it
        // out.
        const QStringList wholeSpring = {"书法/硬笔/课时/1/70",    "美术/素描/课时/1/80",
                                         "舞蹈/中国舞/课时/1/500", "钢琴/一对一/课时/7/1299",
                                         "钢琴/小组/课时/4/600",   "钢琴/一对一/次/1/150"};
        // The 入库单 line of 03-12 is left out. The 次 line stays a separate row from the 课时 rows of
        // the same item and model.
        QTest::newRow("March, every student, outgoing only")
            << QStringList{"2024-03-01", "2024-03-31", "", ""}
            << QStringList{"书法/硬笔/课时/1/70",    "美术/素描/课时/1/80",  "舞蹈/中国舞/课时/1/500",
                           "钢琴/一对一/课时/2/300", "钢琴/小组/课时/4/600", "钢琴/一对一/次/1/150"};
        QTest::newRow("a model's lines add up")
            << QStringList{"2024-03-01", "2024-04-30", "", ""} << wholeSpring;
        // Empty dates put no limit on either end, so the result equals the March–April one.
        QTest::newRow("no dates") << QStringList{"", "", "", ""} << wholeSpring;
        QTest::newRow("grade") << QStringList{"2024-03-01", "2024-03-31", "三年级", ""}
                               << QStringList{"书法/硬笔/课时/1/70", "美术/素描/课时/1/80",
                                              "舞蹈/中国舞/课时/1/500", "钢琴/一对一/课时/2/300"};
        QTest::newRow("class") << QStringList{"2024-03-01", "2024-03-31", "", "四(2)班"}
                               << QStringList{"钢琴/小组/课时/4/600", "钢琴/一对一/次/1/150"};
        QTest::newRow("grade and class of no line")
            << QStringList{"2024-03-01", "2024-03-31", "三年级", "四(2)班"} << QStringList{};
    }
    void summaryByItem() {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, rows);
        setSummaryFilters(filters[0], filters[1], filters[2], filters[3]);
        PressOnPage(*s, namedChild<QPushButton>(summary, "BitBtn30"));
        QCOMPARE(s->env.ui.texts(), QStringList());
        QCOMPARE(namedChild<QComboBox>(summary, "ComboBox7")->currentText(), QString("出库单"));
        QStringList expected = rows;
        expected.sort();
        // Both lists are sorted, so only the set of rows counts, not the grid's order.
        QCOMPARE(summaryRows(), expected);
        QCOMPARE(namedChild<DbGrid>(summary, "DBGrid6")->model()->rowCount(), rows.size());
    }

    void exportsReadBack_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("exporter");
        QTest::addColumn<QVariantList>("titles");
        QTest::addColumn<QVariantList>("firstRow");
        QTest::newRow("lines, without the row numbers")
            << "BitBtn27"
            << "BitBtn28"
            << QVariantList{QVariant(), "单据号",   "单据日期", "学生姓名", "联系电话", "年级",
                            "班级",     "学期名称", "项目名称", "数量",     "单价",     "优惠金额",
                            "金额",     "收款人",   "制单员",   "收款方式"}
            << QVariantList{QVariant(), "20240305001", "2024-03-05", "李四", "",  "四年级", "四(2)班",
                            "2024春",   "钢琴",        4.0,          0.0,    0.0, 600.0,    "",
                            "",         "微信"};
        QTest::newRow("summary, every column")
            << "BitBtn30"
            << "BitBtn33" << QVariantList{"学习科目", "数量", "金额"} << QVariantList{"钢琴", 1.0, 150.0};
    }
    void exportsReadBack() {
        QFETCH(QString, query);
        QFETCH(QString, exporter);
        QFETCH(QVariantList, titles);
        QFETCH(QVariantList, firstRow);
        // Sets both pages' filters, so each row's query button finds the same data whichever page
        // it belongs to.
        setLineFilters("", "20240305001", "2024-03-01", "2024-03-31");
        setSummaryFilters("2024-03-01", "2024-03-31", "", "四(2)班");
        PressOnPage(*s, namedChild<QPushButton>(s->w, query));
        // ExportThrough presses the export button and hands back the written sheet for reading.
        const Biff2::Sheet sheet = ExportThrough(*s, namedChild<QPushButton>(s->w, exporter));
        QCOMPARE(s->env.ui.texts(), QStringList{"数据导出完毕！"});
        // Row 0 holds the titles and row 1 the first data row. Numbers read back as doubles. The
        // line export's first column has an empty title and an empty value.
        QCOMPARE(SheetRow(sheet, 0), titles);
        QCOMPARE(SheetRow(sheet, 1), firstRow);
    }

    void exportOfNoRowsDoesNothing_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("exporter");
        QTest::newRow("lines") << "BitBtn27"
                               << "BitBtn28";
        QTest::newRow("summary") << "BitBtn30"
                                 << "BitBtn33";
    }
    void exportOfNoRowsDoesNothing() {
        QFETCH(QString, query);
        QFETCH(QString, exporter);
        // No seeded line falls in 2030, so both queries come back empty before the export is
        // pressed.
        setLineFilters("", "", "2030-01-01", "2030-01-31");
        setSummaryFilters("2030-01-01", "2030-01-31");
        PressOnPage(*s, namedChild<QPushButton>(s->w, query));
        PressOnPage(*s, namedChild<QPushButton>(s->w, exporter));
        QCOMPARE(s->env.ui.texts(), QStringList());
        QCOMPARE(s->env.ui.unexpected, QStringList()); // no file dialog
    }

    void gateOfEveryAction_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("allowed");
        // Without 明细汇总及导出 in the permission text, each of the four buttons is refused with the
        // same message.
        for (const char* b : {"BitBtn27", "BitBtn28", "BitBtn30", "BitBtn33"})
            QTest::addRow("%s refused", b) << b << "单据录入保存\n修改删除" << false;
        QTest::newRow("query with its own permission") << "BitBtn27"
                                                       << "单据录入保存\n明细汇总及导出" << true;
        QTest::newRow("summary with its own permission") << "BitBtn30"
                                                         << "明细汇总及导出" << true;
    }
    void gateOfEveryAction() {
        QFETCH(QString, button);
        QFETCH(QString, permissions);
        QFETCH(bool, allowed);
        setLineFilters("", "", "2024-03-01", "2024-03-31");
        setSummaryFilters("2024-03-01", "2024-03-31");
        // Closing both queries first means that active() after the press can only come from this
        // press.
        dbhouse->qmxcx->close();
        dbhouse->qtj->close();
        // The permission text holds one permission per line, separated by \n.
        namedChild<QPlainTextEdit>(s->w, "Memo2")->setPlainText(permissions);
        PressOnPage(*s, namedChild<QPushButton>(s->w, button));
        QCOMPARE(s->env.ui.texts(), allowed ? QStringList() : QStringList{"您没有此权限！"});
        // An allowed button must leave one of its queries open; a refused one must leave both
        // closed.
        QCOMPARE(dbhouse->qmxcx->active() || dbhouse->qtj->active(), allowed);
    }

    void dateButtons_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("lines from") << "Edit76"
                                    << "BitBtn31"
                                    << "Edit77";
        // An empty focusAfter is passed on to CheckDateButton for the range's end-date buttons.
        QTest::newRow("lines to") << "Edit77"
                                  << "BitBtn32"
                                  << "";
        QTest::newRow("summary from") << "Edit80"
                                      << "BitBtn35"
                                      << "Edit81";
        QTest::newRow("summary to") << "Edit81"
                                    << "BitBtn36"
                                    << "";
    }
    void dateButtons() {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, focusAfter);
        CheckDateButton(*s, field, button, focusAfter);
    }

    // Last: it ends the program's window.
    void backClosesTheProgram() {
        // QtTest runs the private slots in the order they are declared, so this case runs after
        // every other one. Once it has run, the window is hidden and the database is disconnected.
        PressOnPage(*s, namedChild<QPushButton>(lines, "BitBtn29"));
        QVERIFY(!s->w->isVisible());
        QVERIFY(!dbhouse->connected());
    }
};

FEEBOOK_TEST_MAIN(TestLineQuery)
#include "tst_linequery.moc"
