/*
 * Builds the receipt line query tab and runs its search. The constructor lays out two filter rows,
 * the grid on dbhouse->qmxcx and the sum bar sb2. BitBtn27Click rebuilds two statements: the lines
 * on qmxcx and their sums on the shared qsum. It gives both the same filters, so the totals match
 * the grid, and closes qsum once its two figures are shown. Export reads qmxcx as the last query
 * left it. Both query and export check the "明细汇总及导出" permission first.
 */
#include "pages/accounts/queries/LineQueryPage.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The permission checked before a query and before an export.
const QString Gate = QStringLiteral("明细汇总及导出");
// The hidden type box is set to this value before each query, so each query lists outgoing
// documents only.
const QString Outgoing = QStringLiteral("出库单");
} // namespace

LineQueryPage::LineQueryPage(QWidget* parent) : PageBase("TabSheet5", parent) {
    beginGroup(QStringLiteral("查询条件"));
    Edit75 = addEdit("Edit75", QStringLiteral("学生姓名"));
    Edit54 = addEdit("Edit54", QStringLiteral("单据号"), 110);
    Edit76 = addDateEdit("Edit76", QStringLiteral("填单日期从"));
    BitBtn31 = addButton("BitBtn31", QStringLiteral(">>>"));
    Edit77 = addDateEdit("Edit77", QStringLiteral("到"));
    BitBtn32 = addButton("BitBtn32", QStringLiteral(">>>"));
    Label108 = addLabel("Label108", QStringLiteral("请先点击“查询按钮”"));
    Label108->setStyleSheet(QStringLiteral("color: red;"));

    newRow();
    ComboBox21 = addCombo("ComboBox21", QStringLiteral("年级"));
    ComboBox22 = addCombo("ComboBox22", QStringLiteral("班级"));
    ComboBox26 = addCombo("ComboBox26", QStringLiteral("收款方式"));
    cbxqcx = addCombo("cbxqcx", QStringLiteral("学期"), 110);
    registerList(ListKind::Grade, ComboBox21);
    registerList(ListKind::Class, ComboBox22);
    registerList(ListKind::PaymentMethod, ComboBox26, true);
    registerList(ListKind::Term, cbxqcx);
    ComboBox6 = addCombo("ComboBox6", QString());
    ComboBox6->addItems({QStringLiteral("入库单"), Outgoing});
    ComboBox6->setVisible(false);
    BitBtn27 = addButton("BitBtn27", QStringLiteral("查询"));
    BitBtn28 = addButton("BitBtn28", QStringLiteral("导出Excel"));
    BitBtn29 = addButton("BitBtn29", QStringLiteral("返回"));
    endGroup();

    DBGrid5 = addGrid("DBGrid5", dbhouse->qmxcx, true);
    DBGrid5->setColumns({{"djh", QStringLiteral("单据号")},
                         {"djrq", QStringLiteral("单据日期")},
                         {"dwmc", QStringLiteral("学生姓名")},
                         {"lxdh", QStringLiteral("联系电话")},
                         {"njmc", QStringLiteral("年级")},
                         {"bjmc", QStringLiteral("班级")},
                         {"xqmc", QStringLiteral("学期名称")},
                         {"gg", QStringLiteral("项目名称")},
                         {"sl", QStringLiteral("数量")},
                         {"dj", QStringLiteral("单价")},
                         {"zk", QStringLiteral("优惠金额")},
                         {"je", QStringLiteral("金额")},
                         {"crkr", QStringLiteral("收款人")},
                         {"zdr", QStringLiteral("制单员")},
                         {"skfs", QStringLiteral("收款方式")}});
    // Only je is formatted as an amount. dj and zk are left out of this list.
    DBGrid5->setAmountFields({"je"});
    // Caption panels alternate with value panels: 1 and 3 receive the figures after a query.
    sb2 = new PanelStatusBar(
        "sb2", {QStringLiteral("总金额："), QString(), QStringLiteral("总数量："), QString()}, this);
    m_layout->addWidget(sb2);

    // Owned by their buttons.
    new DateButton(Edit76, BitBtn31, Edit77);
    new DateButton(Edit77, BitBtn32);

    onClicked(BitBtn27, this, &LineQueryPage::BitBtn27Click);
    onClicked(BitBtn28, this, &LineQueryPage::BitBtn28Click);
    onClicked(BitBtn29, this, &LineQueryPage::BitBtn29Click);
}

void LineQueryPage::BitBtn27Click() {
    // The permission check comes before any change to the queries or to the type box.
    CheckPermission(Gate);
    // The type is set by code each time, so the document type filter below always applies with
    // "出库单".
    ComboBox6->setCurrentText(Outgoing);

    Query* lines = dbhouse->qmxcx;
    Query* sums = dbhouse->qsum;
    // The name is wrapped in % on both sides, so an empty field matches every name that is not
    // null.
    const QString name = "%" + Edit75->text() + "%";
    // add appends text pieces, and the filters below rely on that. Clearing first drops the
    // previous search's statement.
    lines->close();
    lines->clear();
    lines->add("select * from x_djmxb where dwmc like :dwmc ");
    lines->setParam("dwmc", name);
    sums->close();
    sums->clear();
    sums->add("select sum(je) as expr1001,sum(sl) as expr1002 from x_djmxb where dwmc like :dwmc ");
    sums->setParam("dwmc", name);

    // Each filter goes to both statements: the sums cover exactly the lines listed.
    const auto both = {lines, sums};
    // Each filter adds its piece and binds its value in the same step. An empty field adds
    // nothing.
    if (!Edit54->text().isEmpty()) AddFilter(both, " and djh= :djh ", "djh", Edit54->text());
    if (!Edit76->text().isEmpty())
        AddFilter(both, " and djrq>= :rq0 ", "rq0", Numbers::toDate(Edit76->text()));
    if (!Edit77->text().isEmpty())
        AddFilter(both, " and djrq<= :rq1 ", "rq1", Numbers::toDate(Edit77->text()));
    if (!ComboBox6->currentText().isEmpty()) {
        // The type filter is added to each statement separately, with the same parameter and
        // value.
        AddFilter({lines}, " and djlx= :djlx ", "djlx", ComboBox6->currentText());
        AddFilter({sums}, " and djlx= :djlx", "djlx", ComboBox6->currentText());
    }
    if (!ComboBox21->currentText().isEmpty())
        AddFilter(both, " and njmc= :njmc ", "njmc", ComboBox21->currentText());
    if (!ComboBox22->currentText().isEmpty())
        AddFilter(both, " and bjmc= :bjmc ", "bjmc", ComboBox22->currentText());
    // Only "所有" lifts the filter: an emptied box asks for lines without a payment method.
    if (ComboBox26->currentText() != QStringLiteral("所有"))
        AddFilter(both, " and skfs= :skfs ", "skfs", ComboBox26->currentText());
    // An empty semester box applies no semester filter, unlike the payment method box above.
    if (!cbxqcx->currentText().isEmpty()) AddFilter(both, " and xqmc= :xqmc ", "xqmc", cbxqcx->currentText());
    // Only the lines get an ordering. The sum statement returns a single row.
    lines->add(" order by djh ");

    lines->open();
    sums->open();
    // The amount is formatted as money and the quantity in general number format.
    sb2->setPanelText(1, Numbers::formatAmount(sums->asFloat("expr1001")));
    sb2->setPanelText(3, Numbers::formatGeneral(sums->asFloat("expr1002")));
    // qsum is also used by the receipt query page, so it is closed once its figures are read. The
    // grid keeps qmxcx open.
    sums->close();
}

void LineQueryPage::BitBtn28Click() {
    CheckPermission(Gate);
    // Exports qmxcx as the last query left it, through the grid's columns.
    ExportGridToXls(dbhouse->qmxcx, DBGrid5);
}

void LineQueryPage::BitBtn29Click() {
    // Closes the top-level window that contains the page, not just the tab.
    window()->close();
}
