/*
 * Builds the data summary tab: a date range and grade and class filters over a grid of the qtj
 * query. A query click checks the export permission and sets the hidden document type to 出库单. It
 * then rebuilds qtj to total sl and je from x_djmxb rows whose djlx starts with that type, grouped
 * by gg, xh and dw. Each nonempty filter is added through AddFilter. The export button checks the
 * same permission and writes every grid column.
 */
#include "pages/accounts/statistics/SummaryStatsPage.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// One permission name guards both the query and the export.
const QString Gate = QStringLiteral("明细汇总及导出");
} // namespace

SummaryStatsPage::SummaryStatsPage(QWidget* parent) : PageBase("TabSheet6", parent) {
    beginGroup(QStringLiteral("查询条件"));
    Edit80 = addDateEdit("Edit80", QStringLiteral("填单日期从"));
    BitBtn35 = addButton("BitBtn35", QStringLiteral(">>>"));
    Edit81 = addDateEdit("Edit81", QStringLiteral("到"));
    BitBtn36 = addButton("BitBtn36", QStringLiteral(">>>"));
    ComboBox23 = addCombo("ComboBox23", QStringLiteral("年级"));
    ComboBox24 = addCombo("ComboBox24", QStringLiteral("班级"));
    registerList(ListKind::Grade, ComboBox23);
    registerList(ListKind::Class, ComboBox24);
    // Never shown; BitBtn30Click always selects 出库单, so the 入库单 item is never queried.
    ComboBox7 = addCombo("ComboBox7", QString());
    ComboBox7->addItems({QStringLiteral("入库单"), QStringLiteral("出库单")});
    ComboBox7->setVisible(false);
    BitBtn30 = addButton("BitBtn30", QStringLiteral("查询"));
    BitBtn33 = addButton("BitBtn33", QStringLiteral("导出Excel"));
    Label109 = addLabel("Label109", QStringLiteral("请先点击“查询按钮”"));
    Label109->setStyleSheet(QStringLiteral("color: red;"));
    endGroup();

    DBGrid6 = addGrid("DBGrid6", dbhouse->qtj);
    DBGrid6->setColumns(
        {{"gg", QStringLiteral("学习科目")}, {"sl", QStringLiteral("数量")}, {"je", QStringLiteral("金额")}});
    DBGrid6->setAmountFields({"je"});

    // Owned by their buttons.
    new DateButton(Edit80, BitBtn35, Edit81);
    new DateButton(Edit81, BitBtn36);

    onClicked(BitBtn30, this, &SummaryStatsPage::BitBtn30Click);
    onClicked(BitBtn33, this, &SummaryStatsPage::BitBtn33Click);
}

void SummaryStatsPage::BitBtn30Click() {
    const WaitCursor wait;
    // The query itself needs the export permission, not only the export button.
    CheckPermission(Gate);
    ComboBox7->setCurrentText(QStringLiteral("出库单"));

    Query* q = dbhouse->qtj;
    q->close();
    q->clear();
    q->add("select gg,xh,dw,sum(sl) as sl ,sum(je) as je from x_djmxb where djlx like :djlx ");
    // The appended % makes LIKE a prefix match: "出库单%" matches every djlx that starts with 出库单.
    q->setParam("djlx", ComboBox7->currentText() + "%");
    // Each date end is bound only when typed, so an empty field leaves that end of the range open.
    if (!Edit80->text().isEmpty())
        AddFilter({q}, " and djrq>= :rq0 ", "rq0", Numbers::toDate(Edit80->text()));
    if (!Edit81->text().isEmpty())
        AddFilter({q}, " and djrq<= :rq1 ", "rq1", Numbers::toDate(Edit81->text()));
    if (!ComboBox23->currentText().isEmpty())
        AddFilter({q}, " and njmc= :njmc ", "njmc", ComboBox23->currentText());
    if (!ComboBox24->currentText().isEmpty())
        AddFilter({q}, " and bjmc= :bjmc ", "bjmc", ComboBox24->currentText());
    // One row per combination of gg, xh and dw, with sl and je summed within it.
    q->add(" group by gg,xh,dw  order by gg,xh ");
    q->open();
}

void SummaryStatsPage::BitBtn33Click() {
    CheckPermission(Gate);
    ExportAllGridColumnsToXls(dbhouse->qtj, DBGrid6);
}
