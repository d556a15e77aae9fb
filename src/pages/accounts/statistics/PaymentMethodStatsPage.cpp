/*
 * Sums the repayments in x_hkb by payment method over an entry-date range into the shared query
 * qskfstj shown in the grid, and puts the total for the whole range in the status bar. The grid
 * and the total are two queries over the same range, so the total equals the sum of the grid's
 * rows. For instance, 300.00 in cash and 200.00 by transfer appear as two rows with a total of
 * 500.00. Only the export asks for a permission.
 */
#include "pages/accounts/statistics/PaymentMethodStatsPage.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/WaitCursor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PaymentMethodStatsPage::PaymentMethodStatsPage(QWidget* parent) : PageBase("TabSheet12", parent) {
    beginGroup(QStringLiteral("查询条件"));
    Edit114 = addDateEdit("Edit114", QStringLiteral("填单日期从"));
    BitBtn76 = addButton("BitBtn76", QStringLiteral(">>>"));
    Edit115 = addDateEdit("Edit115", QStringLiteral("到"));
    BitBtn77 = addButton("BitBtn77", QStringLiteral(">>>"));
    BitBtn74 = addButton("BitBtn74", QStringLiteral("查询"));
    BitBtn75 = addButton("BitBtn75", QStringLiteral("导出Excel"));
    endGroup();

    DBGrid15 = addGrid("DBGrid15", dbhouse->qskfstj);
    DBGrid15->setColumns({{"skfs", QStringLiteral("收款方式")}, {"expr1001", QStringLiteral("金额")}});
    DBGrid15->setAmountFields({"expr1001"});
    sbsk = new PanelStatusBar("sbsk", {QStringLiteral("收款合计"), QString()}, this);
    m_layout->addWidget(sbsk);

    // Kept so that BitBtn76Click and BitBtn77Click can press the date pickers from code.
    m_fromButton = new DateButton(Edit114, BitBtn76, Edit115);
    m_toButton = new DateButton(Edit115, BitBtn77);
    onClicked(BitBtn74, this, &PaymentMethodStatsPage::BitBtn74Click);
    onClicked(BitBtn75, this, &PaymentMethodStatsPage::BitBtn75Click);
}

void PaymentMethodStatsPage::BitBtn76Click() {
    m_fromButton->click();
}

void PaymentMethodStatsPage::BitBtn77Click() {
    m_toButton->click();
}

void PaymentMethodStatsPage::BitBtn74Click() {
    const WaitCursor wait;
    // The dates convert after the list is closed: a wrong one leaves the grid empty and the
    // total as it was.
    Query* q = dbhouse->qskfstj;
    q->close();
    q->clear();
    q->add("select skfs,sum(hkje) as expr1001 from x_hkb  where djrq>= :rq0 and djrq<= :rq1  group by skfs "
           "order by skfs ");
    // Neither date is checked for being empty here; a date that does not convert stops the search
    // with the grid closed.
    q->setParam("rq0", Numbers::toDate(Edit114->text()));
    q->setParam("rq1", Numbers::toDate(Edit115->text()));
    q->open();

    Query* sum = dbhouse->qsum;
    sum->close();
    sum->clear();
    // No grouping here: one row for the whole range, read at once and then closed because qsum is
    // shared.
    sum->add("select sum(hkje) as expr1001 from x_hkb where djrq>= :rq0 and djrq<= :rq1  ");
    sum->setParam("rq0", Numbers::toDate(Edit114->text()));
    sum->setParam("rq1", Numbers::toDate(Edit115->text()));
    sum->open();
    // expr1001 is the alias of the total in the statement above.
    sbsk->setPanelText(1, Numbers::formatAmount(sum->asFloat("expr1001")));
    sum->close();
}

void PaymentMethodStatsPage::BitBtn75Click() {
    // The export asks for a permission that the search itself does not require.
    CheckPermission(QStringLiteral("明细汇总及导出"));
    ExportAllGridColumnsToXls(dbhouse->qskfstj, DBGrid15);
}
