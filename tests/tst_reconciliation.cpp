/*
 * Seeds a test database with seven payments and a few school, grade and class entries, starts the
 * main window once, and drives the reconciliation page and the payment-method statistics page
 * through their named child widgets. The helpers reconcile and sumMethods type the filters and
 * press each page's query button, and shown gathers what the reconciliation page displays into one
 * value that a single QCOMPARE can check. Every case shares the one window and data set made in
 * initTestCase. beforeCase restores the full permission list in Memo2 and clears the recorded
 * messages before each case. The cases check the listed payment numbers, sums, column widths, date
 * errors, exports and the date-picker buttons.
 */
#include "Biff2.h"
#include "PageSession.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "frame/TFormmain.h"
#include "pages/accounts/statistics/PaymentMethodStatsPage.h"
#include "pages/accounts/statistics/ReconciliationPage.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/TBrDateForm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// A payment as the receipt save (first payment) or the repayment dialog (make-up) stores it.
struct Payment {
    // Stored as zddh; the rows are inserted in array order, so a list that comes out in number
    // order differs from insertion order.
    const char* number;
    // Chooses between make-up rows, stored with zy "补交欠费" and bz "应收款补交", and first payments,
    // stored with a two-space zy and bz "应收款"; the page splits its two grids on this.
    bool makeUp;
    // Stored in djrq as yyyy-MM-dd text, the form the date filters are compared against.
    const char* day;
    double amount;
    const char* school; // nullptr: stored without
    const char* grade;
    const char* className;
    // A null method is stored as NULL, so the payment-method page lists it under an empty name, as
    // in "=50.25".
    const char* method;
    const char* student;
};

// Three days in March, one payment in April; numbers not in the order of their rows.
const Payment Payments[] = {
    {"HK24030500100002", false, "2024-03-05", 500, "实验小学", "三年级", "三年级1班", "现金", "张三"},
    {"HK24030500100001", false, "2024-03-05", 1234.5, "第一中学", "初一", "初一2班", "微信", "李四"},
    {"HK24030500100003", true, "2024-03-05", 200, "实验小学", "三年级", "三年级1班", "现金", "张三"},
    {"HK24030500100004", true, "2024-03-05", 50.25, nullptr, "三年级", "三年级1班", nullptr, "王五"},
    {"HK24030400100001", false, "2024-03-04", 300, "实验小学", "三年级", "三年级2班", "支付宝", "赵六"},
    {"HK24030600100001", true, "2024-03-06", 80, "实验小学", "三年级", "三年级1班", "现金", "张三"},
    {"HK24040100100001", false, "2024-04-01", 1000, "实验小学", "三年级", "三年级1班", "现金", "张三"},
};

// Turns a null pointer into a null QVariant, so the column gets NULL rather than an empty string;
// used for school, grade, class and method.
QVariant orNull(const char* text) {
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Builds the sddh, qkdh and lxdh values from a running counter. The braced list is evaluated left
// to right, so sddh reads the counter before the increment and the later fields read it after. For
// the fifth payment that gives sddh "S4", qkdh "20240305005" and lxdh "13800000005", which is the
// first row the export case expects.
void storePayments(TestEnv& env) {
    int receipt = 0;
    for (const Payment& p : Payments)
        env.exec("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,xxmc,njmc,bjmc,skfs) "
                 "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {p.number, QString("S%1").arg(receipt),
                  QString("20240305%1").arg(++receipt, 3, 10, QChar('0')), p.makeUp ? "补交欠费" : "  ",
                  p.amount, p.day, "086", QString("1380000000%1").arg(receipt), QString::fromUtf8(p.student),
                  p.makeUp ? "应收款补交" : "应收款", orNull(p.school), orNull(p.grade), orNull(p.className),
                  orNull(p.method)});
    // The two '学校' rows fill the school combo, which the start-up case expects to hold two items
    // with "第一中学" second.
    for (const char* school : {"实验小学", "第一中学"})
        env.exec("insert into x_fzb(bz,nr) values('学校',?)", {QString::fromUtf8(school)});
    // One grade and one class entry, checked as item 0 of their combos at start-up.
    env.exec("insert into x_fzb(bz,nr) values('年级','三年级')");
    env.exec("insert into x_fzb(bz,nr) values('班级','三年级1班')");
}

// What the reconciliation page shows.
struct Shown {
    // Payment numbers of the first-payment grid DBGrid12 and of the make-up grid DBGrid14, in the
    // order the grids list them.
    QStringList first, makeUp;
    // Sum and count of each grid: panels 1 and 3 of zsb1, then of zsb2.
    QStringList panels;
    // Text of Label98, the page's overall total.
    QString total;
    // Lets QCOMPARE check the two lists, the panels and the total together.
    bool operator==(const Shown& o) const {
        return first == o.first && makeUp == o.makeUp && panels == o.panels && total == o.total;
    }
};
} // namespace

class TestReconciliation : public TestCases {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Created once in initTestCase and deleted in cleanupTestCase; every case works on this same
    // window.
    TFormmain* w = nullptr;
    ReconciliationPage* rec = nullptr;
    PaymentMethodStatsPage* methods = nullptr;

    // The page that holds a control, shown in the active window.
    void showPageOf(QWidget* control) {
        // Any control that is not inside the reconciliation page is taken to be on the
        // payment-method page.
        showPage(rec->isAncestorOf(control) ? static_cast<QWidget*>(rec) : methods);
    }
    void showPage(QWidget* page) {
        // The tab is switched and the window activated before anything is typed. QTRY_VERIFY then
        // waits until the window really is active, because focus-driven behaviour such as the date
        // buttons needs that.
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page);
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
    }
    // Empty defaults clear the combos' edit text, which means no school, grade or class filter.
    void reconcile(const QString& from, const QString& to, const QString& school = {},
                   const QString& grade = {}, const QString& className = {}) {
        showPage(rec);
        // Texts are set directly, not typed, so no per-key handlers run before the query button is
        // pressed.
        namedChild<QLineEdit>(rec, "Edit112")->setText(from);
        namedChild<QLineEdit>(rec, "Edit113")->setText(to);
        namedChild<QComboBox>(rec, "ComboBox30")->setEditText(school);
        namedChild<QComboBox>(rec, "ComboBox32")->setEditText(grade);
        namedChild<QComboBox>(rec, "ComboBox31")->setEditText(className);
        PageSession::press(namedChild<QPushButton>(rec, "BitBtn85"));
    }
    // Fills the payment-method page's date range and presses its query button.
    void sumMethods(const QString& from, const QString& to) {
        showPage(methods);
        namedChild<QLineEdit>(methods, "Edit114")->setText(from);
        namedChild<QLineEdit>(methods, "Edit115")->setText(to);
        PageSession::press(namedChild<QPushButton>(methods, "BitBtn74"));
    }
    // Reads the grids by their zddh field and the status-bar panels by index.
    Shown shown() const {
        return {PageSession::column(namedChild<DbGrid>(rec, "DBGrid12"), "zddh"),
                PageSession::column(namedChild<DbGrid>(rec, "DBGrid14"), "zddh"),
                {namedChild<PanelStatusBar>(rec, "zsb1")->panelText(1),
                 namedChild<PanelStatusBar>(rec, "zsb1")->panelText(3),
                 namedChild<PanelStatusBar>(rec, "zsb2")->panelText(1),
                 namedChild<PanelStatusBar>(rec, "zsb2")->panelText(3)},
                namedChild<QLabel>(rec, "Label98")->text()};
    }

private slots:
    // The payments and filter entries are stored before the main window starts, so the combos
    // filled at start-up already contain the x_fzb entries.
    void initTestCase() {
        env = std::make_unique<TestEnv>();
        storePayments(*env);
        w = env->startMainWindow();
        rec = w->reconciliationPage();
        methods = w->paymentMethodStatsPage();
        w->show();
        // Waits until the window is on screen before any case activates it or moves focus.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanupTestCase() {
        // The window is deleted while the environment it was started from still exists.
        delete w;
        env.reset();
    }

protected:
    void beforeCase() override {
        // Restores the full permission "所有", which exportsRefusedOrWithoutRows narrows for its
        // refused rows. Clearing ui makes each case see only its own messages.
        namedChild<QPlainTextEdit>(w, "Memo2")->setPlainText("所有\n");
        env->ui.clear();
    }

private slots:

    // Runs first: what start-up leaves on the two pages, and that showing them queries nothing.
    void startUpFillsTheFiltersAndShowingQueriesNothing() {
        // Start-up sets the reconciliation range to today through today, and the payment-method
        // range to thirty days back through today.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(namedChild<QLineEdit>(rec, "Edit112")->text(), today);
        QCOMPARE(namedChild<QLineEdit>(rec, "Edit113")->text(), today);
        QCOMPARE(namedChild<QLineEdit>(methods, "Edit114")->text(),
                 QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        QCOMPARE(namedChild<QLineEdit>(methods, "Edit115")->text(), today);
        QCOMPARE(namedChild<QComboBox>(rec, "ComboBox30")->count(), 2);
        QCOMPARE(namedChild<QComboBox>(rec, "ComboBox30")->itemText(1), QString("第一中学"));
        QCOMPARE(namedChild<QComboBox>(rec, "ComboBox32")->itemText(0), QString("三年级"));
        QCOMPARE(namedChild<QComboBox>(rec, "ComboBox31")->itemText(0), QString("三年级1班"));
        // All three filter combos start with no current text, so a first query filters on dates
        // only.
        for (QComboBox* c :
             {namedChild<QComboBox>(rec, "ComboBox30"), namedChild<QComboBox>(rec, "ComboBox32"),
              namedChild<QComboBox>(rec, "ComboBox31")})
            QCOMPARE(c->currentText(), QString());

        // Switching to each page must not open the queries qsscx, qbjcx or qskfstj. Label98 keeps
        // its "..." placeholder, and the method page's panel only has its title.
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(rec);
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(methods);
        QVERIFY(!dbhouse->qsscx->active());
        QVERIFY(!dbhouse->qbjcx->active());
        QVERIFY(!dbhouse->qskfstj->active());
        QCOMPARE(namedChild<QLabel>(rec, "Label98")->text(), QString("..."));
        QCOMPARE(namedChild<PanelStatusBar>(methods, "sbsk")->panelText(0), QString("收款合计"));
    }

    // filter holds from, to, school, grade and class; rows may give fewer, and the rest are padded
    // with empty text.
    void reconciliationListsBothKinds_data() {
        QTest::addColumn<QStringList>("filter"); // from, to, school, grade, class
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("makeUp");
        QTest::addColumn<QStringList>("panels"); // sum and count of each grid
        QTest::addColumn<QString>("total");
        // On the 5th, the first payments are 500 + 1234.5 = 1734.5 and the make-ups 200 + 50.25 =
        // 250.25, so the total is 1984.75. Number ...001 comes before ...002 although it was
        // inserted second.
        const QString d = "2024-03-05";
        QTest::newRow("one day, in payment-number order")
            << QStringList{d, d} << QStringList{"HK24030500100001", "HK24030500100002"}
            << QStringList{"HK24030500100003", "HK24030500100004"}
            << QStringList{"1734.5", "2", "250.25", "2"} << "合计实收金额：1984.75";
        // Dates typed without leading zeros select the same rows as the zero-padded form.
        QTest::newRow("typed without leading zeros")
            << QStringList{"2024-3-5", "2024-3-5"} << QStringList{"HK24030500100001", "HK24030500100002"}
            << QStringList{"HK24030500100003", "HK24030500100004"}
            << QStringList{"1734.5", "2", "250.25", "2"} << "合计实收金额：1984.75";
        // Adding the 4th and 6th brings in 300 as a first payment and 80 as a make-up, giving
        // 2034.5, 330.25 and 2364.75.
        QTest::newRow("both ends included")
            << QStringList{"2024-03-04", "2024-03-06"}
            << QStringList{"HK24030400100001", "HK24030500100001", "HK24030500100002"}
            << QStringList{"HK24030500100003", "HK24030500100004", "HK24030600100001"}
            << QStringList{"2034.5", "3", "330.25", "3"} << "合计实收金额：2364.75";
        // The 1234.5 payment from 第一中学 and the 50.25 payment with a NULL school both drop out.
        // That leaves 300 + 500 = 800 and 200 + 80 = 280, so the total is 1080.
        QTest::newRow("school leaves out payments without one")
            << QStringList{"2024-03-04", "2024-03-06", "实验小学"}
            << QStringList{"HK24030400100001", "HK24030500100002"}
            << QStringList{"HK24030500100003", "HK24030600100001"} << QStringList{"800", "2", "280", "2"}
            << "合计实收金额：1080";
        // With no school chosen, the NULL-school 50.25 stays in. The 三年级2班 payment of 300 drops
        // out, giving 500 and 200 + 50.25 + 80 = 330.25.
        QTest::newRow("grade and class")
            << QStringList{"2024-03-01", "2024-03-31", "", "三年级", "三年级1班"}
            << QStringList{"HK24030500100002"}
            << QStringList{"HK24030500100003", "HK24030500100004", "HK24030600100001"}
            << QStringList{"500", "1", "330.25", "3"} << "合计实收金额：830.25";
        // April's 1000 joins, giving first payments 1500, make-ups 280 and a total of 1780.
        QTest::newRow("school, grade and class together")
            << QStringList{"2024-03-01", "2024-04-30", "实验小学", "三年级", "三年级1班"}
            << QStringList{"HK24030500100002", "HK24040100100001"}
            << QStringList{"HK24030500100003", "HK24030600100001"} << QStringList{"1500", "2", "280", "2"}
            << "合计实收金额：1780";
        // An empty range shows "0" for every sum and count and for the total.
        QTest::newRow("no payments") << QStringList{"2023-01-01", "2023-12-31"} << QStringList{}
                                     << QStringList{} << QStringList{"0", "0", "0", "0"} << "合计实收金额：0";
    }
    void reconciliationListsBothKinds() {
        QFETCH(QStringList, filter);
        QFETCH(QStringList, first);
        QFETCH(QStringList, makeUp);
        QFETCH(QStringList, panels);
        QFETCH(QString, total);
        while (filter.size() < 5)
            filter << QString();
        reconcile(filter[0], filter[1], filter[2], filter[3], filter[4]);
        // A successful query shows no message box.
        QCOMPARE(env->ui.texts(), QStringList());
        QCOMPARE(shown(), (Shown{first, makeUp, panels, total}));
        QCOMPARE(namedChild<PanelStatusBar>(rec, "zsb1")->panelText(0), QString("实收金额合计"));
        QCOMPARE(namedChild<PanelStatusBar>(rec, "zsb2")->panelText(0), QString("补收金额合计"));
    }

    // A query fits each column to its title and the rows it brought, so payment numbers show whole;
    // the user still sets a width by hand.
    void columnsFitWhatTheQueryBrings() {
        reconcile("2024-03-04", "2024-03-06");
        for (DbGrid* grid : {namedChild<DbGrid>(rec, "DBGrid12"), namedChild<DbGrid>(rec, "DBGrid14")}) {
            // The room allowed for padding in a cell: the focus-frame margin plus one pixel on
            // each side.
            const int margins =
                2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            const QList<GridColumn> columns = grid->columns();
            for (int c = 0; c < columns.size(); ++c) {
                // Columns without a field, or hidden ones, are not checked.
                if (columns[c].field.isEmpty() || !columns[c].visible) continue;
                const QString where = grid->objectName() + "." + columns[c].field;
                // Each column must be at least as wide as its header needs and as each cell text
                // plus padding.
                QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c),
                         qPrintable(where));
                for (const QString& text : PageSession::column(grid, columns[c].field))
                    QVERIFY2(grid->columnWidth(c) >= grid->fontMetrics().horizontalAdvance(text) + margins,
                             qPrintable(where + " " + text));
                // The mode stays Interactive, so the user can still drag a column to another
                // width.
                QCOMPARE(grid->horizontalHeader()->sectionResizeMode(c), QHeaderView::Interactive);
            }
        }
    }

    // Both pages count the same money: with no school, grade or class chosen the reconciliation's
    // total is the payment-method page's, whose groups include payments without a method.
    void paymentMethodSumsAgreeWithTheReconciliation_data() {
        // groups lists each row of DBGrid15 as "method=sum", in the order the grid shows them.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("total");
        // On the 5th, cash is 500 + 200 = 700 and the NULL-method 50.25 forms its own group. The
        // total of 1984.75 equals the reconciliation's total for that day.
        QTest::newRow("one day") << "2024-03-05"
                                 << "2024-03-05" << QStringList{"=50.25", "微信=1234.5", "现金=700"}
                                 << "1984.75";
        // For March, cash is 500 + 200 + 80 = 780 and 支付宝 adds 300, giving 2364.75; April's
        // payment is outside the range.
        QTest::newRow("a month") << "2024-03-01"
                                 << "2024-03-31"
                                 << QStringList{"=50.25", "微信=1234.5", "支付宝=300", "现金=780"}
                                 << "2364.75";
        // With no rows, the total panel reads "0", like the reconciliation label.
        QTest::newRow("nothing") << "2025-01-01"
                                 << "2025-01-31" << QStringList{} << "0";
    }
    void paymentMethodSumsAgreeWithTheReconciliation() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, groups);
        QFETCH(QString, total);
        sumMethods(from, to);
        QStringList rows;
        // Reads DBGrid15's method and sum columns by field name and pairs them row by row.
        const QStringList names = PageSession::column(namedChild<DbGrid>(methods, "DBGrid15"), "skfs"),
                          sums = PageSession::column(namedChild<DbGrid>(methods, "DBGrid15"), "expr1001");
        for (int r = 0; r < names.size(); ++r)
            rows << names[r] + "=" + sums[r];
        QCOMPARE(rows, groups);
        QCOMPARE(namedChild<PanelStatusBar>(methods, "sbsk")->panelText(1), total);

        reconcile(from, to);
        // The same range on the reconciliation page, with no other filters, must give the same
        // total.
        QCOMPARE(namedChild<QLabel>(rec, "Label98")->text(), "合计实收金额：" + total);
        QCOMPARE(env->ui.texts(), QStringList());
    }

    // A refused or unreadable date ends the query before either list is touched.
    void wrongReconciliationDateLeavesThePageAsItWas_data() {
        // An empty date gives a message box asking for a date. An unreadable date gives an error
        // whose text contains what was typed; for example, 2024-02-30 is not a real day.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("first empty") << ""
                                     << "2024-03-05"
                                     << "message"
                                     << "日期不能为空！";
        QTest::newRow("last empty") << "2024-03-05"
                                    << ""
                                    << "message"
                                    << "日期不能为空！";
        QTest::newRow("first unreadable") << "2024-02-30"
                                          << "2024-03-05"
                                          << "error"
                                          << "2024-02-30";
        QTest::newRow("last unreadable") << "2024-03-01"
                                         << "3月5日"
                                         << "error"
                                         << "3月5日";
    }
    void wrongReconciliationDateLeavesThePageAsItWas() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // First fills the page from the 4th to the 6th, three rows in each grid, so the later
        // check can show that nothing changed.
        reconcile("2024-03-04", "2024-03-06");
        const Shown before = shown();
        QCOMPARE(before.first.size(), 3);
        // Clears the messages, so only those of the failing query are counted.
        env->ui.clear();

        reconcile(from, to);
        // Exactly one box is shown. The grids, panels and label are unchanged, and qsscx still
        // holds its three records.
        QCOMPARE(env->ui.shown.size(), 1);
        QCOMPARE(env->ui.shown[0].kind, kind);
        QVERIFY2(env->ui.shown[0].text.contains(text), qPrintable(env->ui.shown[0].text));
        QCOMPARE(shown(), before);
        QCOMPARE(dbhouse->qsscx->recordCount(), 3);
    }

    // The payment-method page has closed its list when a date turns out unreadable; its total stays.
    void wrongPaymentMethodDateEmptiesTheListAndKeepsTheTotal_data() {
        // Both rows end in an error here; an empty date on this page is not the plain message the
        // reconciliation page shows.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("first empty") << ""
                                     << "2024-03-05";
        QTest::newRow("last unreadable") << "2024-03-01"
                                         << "2024-13-01";
    }
    void wrongPaymentMethodDateEmptiesTheListAndKeepsTheTotal() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The 5th gives three groups and a total of 1984.75; that total must outlive the failed
        // query.
        sumMethods("2024-03-05", "2024-03-05");
        QCOMPARE(namedChild<DbGrid>(methods, "DBGrid15")->model()->rowCount(), 3);
        env->ui.clear();

        sumMethods(from, to);
        // One error and nothing else is shown. qskfstj is closed and DBGrid15 empty, while panel 1
        // still reads the earlier 1984.75.
        QCOMPARE(env->ui.errors().size(), 1);
        QCOMPARE(env->ui.shown.size(), 1);
        QVERIFY(!dbhouse->qskfstj->active());
        QCOMPARE(namedChild<DbGrid>(methods, "DBGrid15")->model()->rowCount(), 0);
        QCOMPARE(namedChild<PanelStatusBar>(methods, "sbsk")->panelText(1), QString("1984.75"));
    }

    // Each grid's export as read back: its visible columns without the row numbers, every row.
    void exportsWriteTheGrids_data() {
        // amount names the title of the column whose cell must be stored as a number.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("amount"); // written as a number, so the sheet can sum it
        // The first data row is HK24030400100001, the fifth insert, so its document number and
        // phone end in 005; its zy of two spaces is written as is. There are three first payments
        // from the 4th to the 6th.
        QTest::newRow("导出实收") << "BitBtn86"
                                  << QStringList{"自动单号", "单据号",   "学生姓名", "班级",  "摘要",
                                                 "实收金额", "登记日期", "联系电话", "操作员"}
                                  << QStringList{"HK24030400100001", "20240305005", "赵六",
                                                 "三年级2班",        "  ",          "300",
                                                 "2024-03-04",       "13800000005", "086"}
                                  << 3 << "实收金额";
        // The first make-up row is the third insert, so its values end in 003.
        QTest::newRow("导出补交") << "BitBtn87" << QStringList{"自动单号", "单据号",   "学校名称", "年级名称",
                                                               "班级名称", "学生姓名", "摘要",     "补交金额",
                                                               "登记日期", "联系电话", "操作员"}
                                  << QStringList{"HK24030500100003", "20240305003", "实验小学", "三年级",
                                                 "三年级1班",        "张三",        "补交欠费", "200",
                                                 "2024-03-05",       "13800000003", "086"}
                                  << 3 << "补交金额";
        // From the 4th to the 6th the method grid has four groups; the first is the NULL method,
        // with an empty name and 50.25.
        QTest::newRow("导出Excel") << "BitBtn75" << QStringList{"收款方式", "金额"}
                                   << QStringList{"", "50.25"} << 4 << "金额";
    }
    void exportsWriteTheGrids() {
        QFETCH(QString, button);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, firstRow);
        QFETCH(int, rows);
        QFETCH(QString, amount);
        // Both pages are queried, so the list behind each button has rows.
        reconcile("2024-03-04", "2024-03-06");
        sumMethods("2024-03-04", "2024-03-06");
        auto* b = namedChild<QPushButton>(w, button);
        showPageOf(b);
        const QString path = env->path(button + ".xls");
        // The queued name answers the file dialog the export opens.
        env->ui.fileNames.enqueue(path);
        env->ui.clear();
        PageSession::press(b);
        QCOMPARE(env->ui.texts(), QStringList{"数据导出完毕！"});

        const Biff2::Sheet sheet = Biff2::read(path);
        QList<int> columns;
        QStringList read;
        // Columns with a title in row 0 are collected, up to 20, and the data row is read from the
        // same positions.
        for (int c = 0; c < 20; ++c)
            if (sheet.has(0, c)) {
                columns << c;
                read << sheet.at(0, c).toString();
            }
        QCOMPARE(read, titles);
        read.clear();
        for (int c : columns)
            read << sheet.at(1, c).toString();
        QCOMPARE(read, firstRow);
        // The amount cell must hold a double, not text.
        QCOMPARE(sheet.at(1, columns[titles.indexOf(amount)]).typeId(), int(QMetaType::Double));
        // Row 0 holds the titles, so the last data row is row rows and nothing comes after it.
        QVERIFY(sheet.has(rows, columns.last()));
        QVERIFY(!sheet.has(rows + 1, columns.last()));
    }

    // The permission comes first; with it, an empty or closed list exports nothing and says nothing.
    void exportsRefusedOrWithoutRows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("permitted");
        // Each of the three export buttons gets a refused row and a permitted-but-empty row.
        for (const char* b : {"BitBtn86", "BitBtn87", "BitBtn75"}) {
            QTest::addRow("%s without permission", b) << b << false;
            QTest::addRow("%s without rows", b) << b << true;
        }
    }
    void exportsRefusedOrWithoutRows() {
        QFETCH(QString, button);
        QFETCH(bool, permitted);
        // Without permission the lists have rows; with it, none.
        const QString from = permitted ? "2023-01-01" : "2024-03-04";
        const QString to = permitted ? "2023-12-31" : "2024-03-06";
        reconcile(from, to);
        sumMethods(from, to);
        // Permissions are narrowed only after both queries have run, so they affect the export
        // alone.
        if (!permitted) namedChild<QPlainTextEdit>(w, "Memo2")->setPlainText("单据录入保存\n应收款\n");
        auto* b = namedChild<QPushButton>(w, button);
        showPageOf(b);
        const QString path = env->path("not written.xls");
        env->ui.fileNames.enqueue(path);
        env->ui.clear();
        PageSession::press(b);
        QCOMPARE(env->ui.texts(), permitted ? QStringList() : QStringList{"您没有此权限！"});
        // The queued file name is still there, so no file dialog was opened. It is then dropped so
        // it cannot answer a dialog in a later case.
        QCOMPARE(env->ui.fileNames.size(), 1);
        env->ui.fileNames.clear();
        QVERIFY(!QFile::exists(path));
    }

    // Each ">>>" shows with its field, writes the picked day and moves on where the page goes next.
    void dateButtons_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("next");
        QTest::newRow("Edit112") << "Edit112"
                                 << "BitBtn83"
                                 << "Edit113";
        QTest::newRow("Edit113") << "Edit113"
                                 << "BitBtn84"
                                 << "ComboBox30";
        QTest::newRow("Edit114") << "Edit114"
                                 << "BitBtn76"
                                 << "Edit115";
        // Edit115 has no following field to check focus on.
        QTest::newRow("Edit115") << "Edit115"
                                 << "BitBtn77"
                                 << "";
    }
    void dateButtons() {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, next);
        auto* edit = namedChild<QLineEdit>(w, field);
        auto* b = namedChild<QPushButton>(w, button);
        showPageOf(edit);
        // Focus is moved off the field first, so the button starts hidden even when the previous
        // row left focus here.
        namedChild<QTabWidget>(w, "pg1")->setFocus(); // away from a field the previous pick may have entered
        QVERIFY(!b->isVisible());
        edit->setFocus();
        // Focusing the field shows its button.
        QTRY_VERIFY(b->isVisible());
        // The picker script sets 29 February 2024, presses OK and returns the dialog's result as
        // the exec result.
        env->ui.dialogs.enqueue([](QDialog* d) {
            auto* picker = qobject_cast<TBrDateForm*>(d);
            picker->setDate(QDate(2024, 2, 29));
            picker->OKBtn->click();
            return picker->result();
        });
        QTest::mouseClick(b, Qt::LeftButton);
        // No dialog opened beyond the queued picker.
        QVERIFY(env->ui.unexpected.isEmpty());
        QCOMPARE(edit->text(), QString("2024-02-29"));
        // After the pick the button hides again, and focus moves to the next field in the page's
        // order.
        QVERIFY(!b->isVisible());
        if (!next.isEmpty()) QCOMPARE(QApplication::focusWidget(), namedChild<QWidget>(w, next));
    }
};

FEEBOOK_TEST_MAIN(TestReconciliation)
#include "tst_reconciliation.moc"
