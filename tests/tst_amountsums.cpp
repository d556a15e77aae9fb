/*
 * Checks that the statistics pages and the line query show a sum of money to the cent. One
 * PageSession, filled once by arrange(), serves every case with three lines of one student on one
 * day and an x_hkb row for each. Each case shows a page, puts the one day into its from and to
 * fields, presses its button, and compares a grid's first row, a status bar panel or a label with
 * Sum; afterCase() then requires that nothing was shown or asked.
 */
#include "QueryPageChecks.h"
#include "TestMain.h"
#include "pages/accounts/queries/LineQueryPage.h"
#include "pages/accounts/statistics/ClassStatsPage.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/accounts/statistics/PaymentMethodStatsPage.h"
#include "pages/accounts/statistics/ReconciliationPage.h"
#include "pages/accounts/statistics/SummaryStatsPage.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
const QString Day = "2024-03-05";

// Three amounts whose sum, 46895.85, a double adds up to 46895.8500000001.
const QList<double> Amounts = {6.44 - 6.01, 1702619.34, -1655723.92};
// 0.43 + 1702619.34 − 1655723.92 = 46895.85, written with two decimals; every checked total must
// read exactly this text.
const QString Sum = "46895.85";

// Line i (1 to 3) gets the number 2024030500i and the amount Amounts[i-1]; its x_hkb row holds the
// same number in qkdh and HK24030500100i in zddh, with skfs '现金' and Day as its date.
void arrange(TestEnv& env) {
    QList<LineRow> lines;
    for (int i = 0; i < Amounts.size(); ++i) {
        lines.append(
            {"2024030500" + QString::number(i + 1), Day, "张三", "钢琴", 1, Amounts[i], "三年级", "三(1)班"});
        env.exec("insert into x_hkb(zddh,qkdh,bz,khmc,hkje,djrq,skfs) values(?,?,'应收款','张三',?,?,'现金')",
                 {"HK24030500100" + QString::number(i + 1), "2024030500" + QString::number(i + 1), Amounts[i],
                  Day});
    }
    AddLines(env, lines);
}

// The first row's text of a grid's field, as shown.
QString shown(const DbGrid* grid, const QString& field) {
    // QList::value(0) gives an empty string when the grid has no rows, so an empty grid fails the
    // comparison instead of reading past the list.
    return PageSession::column(grid, field).value(0);
}
} // namespace

// Sums of many amounts carry binary rests; the statistics and totals show them to the cent.
class TestAmountSums : public TestCases {
    Q_OBJECT
    std::unique_ptr<PageSession> s;

    // Shows the button's page (which may reset its dates), asks for the one day, presses it.
    void runForTheDay(QLineEdit* from, QLineEdit* to, QPushButton* button) {
        ShowPageOf(*s, button);
        from->setText(Day);
        to->setText(Day);
        PressOnPage(*s, button);
    }

private slots:
    // Built once for the whole class and shared by every case, so all of them read the same three
    // amounts.
    void initTestCase() { s = std::make_unique<PageSession>(QString(), arrange); }
    void cleanupTestCase() { s.reset(); }

protected:
    void afterCase() override {
        // Nothing here clears the Ui's record, so a message shown in any case also fails the check
        // of every later case.
        QVERIFY2(s->env.ui.unexpected.isEmpty(), qPrintable(s->env.ui.unexpected.join(", ")));
        QCOMPARE(s->env.ui.texts(), QStringList());
    }

private slots:
    void summaryAndClassStatistics() {
        SummaryStatsPage* summary = s->w->summaryStatsPage();
        runForTheDay(namedChild<QLineEdit>(summary, "Edit80"), namedChild<QLineEdit>(summary, "Edit81"),
                     namedChild<QPushButton>(summary, "BitBtn30"));
        QCOMPARE(shown(namedChild<DbGrid>(summary, "DBGrid6"), "je"), Sum);

        ClassStatsPage* classes = s->w->classStatsPage();
        runForTheDay(namedChild<QLineEdit>(classes, "Edit92"), namedChild<QLineEdit>(classes, "Edit109"),
                     namedChild<QPushButton>(classes, "BitBtn62"));
        QCOMPARE(shown(namedChild<DbGrid>(classes, "DBGrid11"), "expr1001"), Sum);
    }

    void itemStatistics() {
        ItemStatsPage* items = s->w->itemStatsPage();
        namedChild<QComboBox>(items, "cbmc")->setEditText("所有");
        runForTheDay(namedChild<QLineEdit>(items, "Edit116"), namedChild<QLineEdit>(items, "Edit117"),
                     namedChild<QPushButton>(items, "BitBtn82"));
        QCOMPARE(shown(namedChild<DbGrid>(items, "DBGrid16"), "je"), Sum);
        // Panel 3 of the item status bar must show the same two-decimal sum as the grid.
        QCOMPARE(namedChild<PanelStatusBar>(items, "sbxm")->panelText(3), Sum);
    }

    void lineQueryTotal() {
        LineQueryPage* lines = s->w->lineQueryPage();
        namedChild<QComboBox>(lines, "ComboBox26")->setEditText("所有");
        runForTheDay(namedChild<QLineEdit>(lines, "Edit76"), namedChild<QLineEdit>(lines, "Edit77"),
                     namedChild<QPushButton>(lines, "BitBtn27"));
        // All three lines must be listed for the day, so the panel's total below is the sum of
        // exactly the three amounts.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(lines, "DBGrid5"), "je").size(), Amounts.size());
        QCOMPARE(namedChild<PanelStatusBar>(lines, "sb2")->panelText(1), Sum);
    }

    void paymentsPerMethodAndReconciliation() {
        PaymentMethodStatsPage* methods = s->w->paymentMethodStatsPage();
        runForTheDay(namedChild<QLineEdit>(methods, "Edit114"), namedChild<QLineEdit>(methods, "Edit115"),
                     namedChild<QPushButton>(methods, "BitBtn74"));
        QCOMPARE(shown(namedChild<DbGrid>(methods, "DBGrid15"), "expr1001"), Sum);
        QCOMPARE(namedChild<PanelStatusBar>(methods, "sbsk")->panelText(1), Sum);

        ReconciliationPage* reconciliation = s->w->reconciliationPage();
        runForTheDay(namedChild<QLineEdit>(reconciliation, "Edit112"),
                     namedChild<QLineEdit>(reconciliation, "Edit113"),
                     namedChild<QPushButton>(reconciliation, "BitBtn85"));
        // The first row shows 0.43, the first amount, whose double value 6.44 − 6.01 carries a
        // binary rest of its own.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(reconciliation, "DBGrid12"), "hkje").value(0),
                 QString("0.43"));
        QCOMPARE(namedChild<PanelStatusBar>(reconciliation, "zsb1")->panelText(1), Sum);
        // The label puts its fixed prefix directly before the same two-decimal sum.
        QCOMPARE(namedChild<QLabel>(reconciliation, "Label98")->text(), "合计实收金额：" + Sum);
    }
};

FEEBOOK_TEST_MAIN(TestAmountSums)
#include "tst_amountsums.moc"
