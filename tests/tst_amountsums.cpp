#include "QueryPageChecks.h"
#include "TestMain.h"
#include "pages/accounts/queries/LineQueryPage.h"
#include "pages/accounts/statistics/ClassStatsPage.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/accounts/statistics/PaymentMethodStatsPage.h"
#include "pages/accounts/statistics/ReconciliationPage.h"
#include "pages/accounts/statistics/SummaryStatsPage.h"
#include "widgets/DbGrid.h"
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
const QString Sum = "46895.85";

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
    void initTestCase() { s = std::make_unique<PageSession>(QString(), arrange); }
    void cleanupTestCase() { s.reset(); }

protected:
    void afterCase() override {
        QVERIFY2(s->env.ui.unexpected.isEmpty(), qPrintable(s->env.ui.unexpected.join(", ")));
        QCOMPARE(s->env.ui.texts(), QStringList());
    }

private slots:
    void summaryAndClassStatistics() {
        SummaryStatsPage* summary = s->w->summaryStatsPage();
        runForTheDay(summary->Edit80, summary->Edit81, summary->BitBtn30);
        QCOMPARE(shown(summary->DBGrid6, "je"), Sum);

        ClassStatsPage* classes = s->w->classStatsPage();
        runForTheDay(classes->Edit92, classes->Edit109, classes->BitBtn62);
        QCOMPARE(shown(classes->DBGrid11, "expr1001"), Sum);
    }

    void itemStatistics() {
        ItemStatsPage* items = s->w->itemStatsPage();
        items->cbmc->setEditText("所有");
        runForTheDay(items->Edit116, items->Edit117, items->BitBtn82);
        QCOMPARE(shown(items->DBGrid16, "je"), Sum);
        QCOMPARE(items->sbxm->panelText(3), Sum);
    }

    void lineQueryTotal() {
        LineQueryPage* lines = s->w->lineQueryPage();
        lines->ComboBox26->setEditText("所有");
        runForTheDay(lines->Edit76, lines->Edit77, lines->BitBtn27);
        QCOMPARE(PageSession::column(lines->DBGrid5, "je").size(), Amounts.size());
        QCOMPARE(lines->sb2->panelText(1), Sum);
    }

    void paymentsPerMethodAndReconciliation() {
        PaymentMethodStatsPage* methods = s->w->paymentMethodStatsPage();
        runForTheDay(methods->Edit114, methods->Edit115, methods->BitBtn74);
        QCOMPARE(shown(methods->DBGrid15, "expr1001"), Sum);
        QCOMPARE(methods->sbsk->panelText(1), Sum);

        ReconciliationPage* reconciliation = s->w->reconciliationPage();
        runForTheDay(reconciliation->Edit112, reconciliation->Edit113, reconciliation->BitBtn85);
        QCOMPARE(PageSession::column(reconciliation->DBGrid12, "hkje").value(0), QString("0.43"));
        QCOMPARE(reconciliation->zsb1->panelText(1), Sum);
        QCOMPARE(reconciliation->Label98->text(), "合计实收金额：" + Sum);
    }
};

FEEBOOK_TEST_MAIN(TestAmountSums)
#include "tst_amountsums.moc"
