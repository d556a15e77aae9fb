/*
 * Sums the amounts of the entry lines in x_djmxb whose date falls within a range, one row per
 * grade and class, into the shared query qbjtj shown in the grid, and exports that grid. The sum
 * and the export both pass the same permission check.
 */
#include "pages/accounts/statistics/ClassStatsPage.h"
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/WaitCursor.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// The one permission that both the sum and the export ask for.
const QString Gate = QStringLiteral("明细汇总及导出");
} // namespace

ClassStatsPage::ClassStatsPage(QWidget* parent) : PageBase("TabSheet10", parent) {
    beginGroup(QStringLiteral("查询条件"));
    Edit92 = addDateEdit("Edit92", QStringLiteral("填单日期从"));
    BitBtn64 = addButton("BitBtn64", QStringLiteral(">>>"));
    Edit109 = addDateEdit("Edit109", QStringLiteral("到"));
    BitBtn65 = addButton("BitBtn65", QStringLiteral(">>>"));
    BitBtn62 = addButton("BitBtn62", QStringLiteral("统计"));
    BitBtn63 = addButton("BitBtn63", QStringLiteral("导出Excel"));
    endGroup();

    DBGrid11 = addGrid("DBGrid11", dbhouse->qbjtj);
    DBGrid11->setColumns({{"njmc", QStringLiteral("年级")},
                          {"bjmc", QStringLiteral("班级")},
                          {"expr1001", QStringLiteral("金额")}});
    DBGrid11->setAmountFields({"expr1001"});

    // Owned by their buttons.
    new DateButton(Edit92, BitBtn64, Edit109);
    new DateButton(Edit109, BitBtn65);

    onClicked(BitBtn62, this, &ClassStatsPage::BitBtn62Click);
    onClicked(BitBtn63, this, &ClassStatsPage::BitBtn63Click);
}

void ClassStatsPage::BitBtn62Click() {
    const WaitCursor wait;
    CheckPermission(Gate);
    // If either date is empty, the request is refused before the list is touched, so the last
    // result stays on screen.
    if (Edit92->text().isEmpty() || Edit109->text().isEmpty())
        Ui::refuse(QStringLiteral("填单日期不能为空！"));

    // Closed before the dates convert: a wrong one leaves the grid empty, not the last result
    // under the new dates.
    dbhouse->qbjtj->close();
    // Both ends of the range are inclusive. For example, lines of 100.00 and 50.50 for the same
    // grade and class inside the range give one row with 150.50. Rows are sorted by grade, then by
    // class.
    OpenQuery(dbhouse->qbjtj,
              "select njmc,bjmc ,sum(je) as expr1001 from x_djmxb   "
              " where djrq>= :rq0 "
              " and djrq<= :rq1 "
              " group by njmc,bjmc  order by njmc,bjmc ",
              {{"rq0", Numbers::toDate(Edit92->text())}, {"rq1", Numbers::toDate(Edit109->text())}});
}

void ClassStatsPage::BitBtn63Click() {
    CheckPermission(Gate);
    // Exports every column of the grid.
    ExportAllGridColumnsToXls(dbhouse->qbjtj, DBGrid11);
}
