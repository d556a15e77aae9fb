/*
 * Builds the financial reconciliation tab: a filter group with two dates and lists of schools,
 * grades and classes, then two grids with a status bar each. The first grid shows the qsscx query
 * (first payments) and the second shows qbjcx (repayments). A query click checks and converts both
 * dates, then calls listPayments once per value of the bz column. listPayments rebuilds the list
 * query and the shared qsum sum query on x_hkb with the same conditions, so each grid's sum and
 * count describe the same rows. The grand-total label is then computed from the two status bars.
 */
#include "pages/accounts/statistics/ReconciliationPage.h"
#include "core/Ui.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReconciliationPage::ReconciliationPage(QWidget* parent) : PageBase("TabSheet11", parent) {
    beginGroup(QStringLiteral("查询条件"));
    Edit112 = addDateEdit("Edit112", QStringLiteral("填单日期从"));
    BitBtn83 = addButton("BitBtn83", QStringLiteral(">>>"));
    Edit113 = addDateEdit("Edit113", QStringLiteral("到"));
    BitBtn84 = addButton("BitBtn84", QStringLiteral(">>>"));
    ComboBox30 = addCombo("ComboBox30", QStringLiteral("学校名称"), 120);
    ComboBox32 = addCombo("ComboBox32", QStringLiteral("年级名称"));
    ComboBox31 = addCombo("ComboBox31", QStringLiteral("班级名称"));
    // listPayments reads these combos' current text at query time; an empty text leaves that
    // filter out of both queries.
    registerList(ListKind::School, ComboBox30);
    registerList(ListKind::Grade, ComboBox32);
    registerList(ListKind::Class, ComboBox31);
    newRow();
    BitBtn85 = addButton("BitBtn85", QStringLiteral("查询"));
    BitBtn86 = addButton("BitBtn86", QStringLiteral("导出实收"));
    BitBtn87 = addButton("BitBtn87", QStringLiteral("导出补交"));
    // Label98 is overwritten with the grand total after each query.
    Label98 = new QLabel(QStringLiteral("..."), this);
    Label98->setObjectName("Label98");
    Label98->setStyleSheet(QStringLiteral("color: red;"));
    Label99 = new QLabel(QStringLiteral("提示：请先点击查询按钮"), this);
    Label99->setObjectName("Label99");
    m_row->addSpacing(20);
    m_row->addWidget(Label98);
    m_row->addSpacing(20);
    m_row->addWidget(Label99);

    beginGroup(QStringLiteral("实收款查询"), 1);
    DBGrid12 = addGrid("DBGrid12", dbhouse->qsscx, true);
    DBGrid12->setColumns({{"zddh", QStringLiteral("自动单号")},
                          {"qkdh", QStringLiteral("单据号")},
                          {"sddh", QStringLiteral("手动单号"), false},
                          {"khmc", QStringLiteral("学生姓名")},
                          {"bjmc", QStringLiteral("班级")},
                          {"zy", QStringLiteral("摘要")},
                          {"hkje", QStringLiteral("实收金额")},
                          {"djrq", QStringLiteral("登记日期")},
                          // The student's telephone, titled as the repayment grid titles it.
                          {"lxdh", QStringLiteral("联系电话")},
                          {"czy", QStringLiteral("操作员")}});
    DBGrid12->setAmountFields({"hkje"});
    // Panels 1 and 3 hold the values beside their captions; listPayments writes both, and
    // BitBtn85Click reads panel 1 back for the grand total.
    zsb1 = new PanelStatusBar(
        "zsb1", {QStringLiteral("实收金额合计"), QString(), QStringLiteral("总记录数"), QString()}, this);
    m_group->addWidget(zsb1);

    beginGroup(QStringLiteral("欠款补交查询"), 1);
    DBGrid14 = addGrid("DBGrid14", dbhouse->qbjcx);
    DBGrid14->setColumns({{"zddh", QStringLiteral("自动单号")},
                          {"qkdh", QStringLiteral("单据号")},
                          {"sddh", QStringLiteral("手动单号"), false},
                          {"xxmc", QStringLiteral("学校名称")},
                          {"njmc", QStringLiteral("年级名称")},
                          {"bjmc", QStringLiteral("班级名称")},
                          {"khmc", QStringLiteral("学生姓名")},
                          {"zy", QStringLiteral("摘要")},
                          {"hkje", QStringLiteral("补交金额")},
                          {"djrq", QStringLiteral("登记日期")},
                          {"lxdh", QStringLiteral("联系电话")},
                          {"czy", QStringLiteral("操作员")}});
    DBGrid14->setAmountFields({"hkje"});
    zsb2 = new PanelStatusBar(
        "zsb2", {QStringLiteral("补收金额合计"), QString(), QStringLiteral("总记录数"), QString()}, this);
    m_group->addWidget(zsb2);
    endGroup();

    // Kept as members so BitBtn83Click and BitBtn84Click can click them.
    m_fromButton = new DateButton(Edit112, BitBtn83, Edit113);
    m_toButton = new DateButton(Edit113, BitBtn84, ComboBox30);
    onClicked(BitBtn85, this, &ReconciliationPage::BitBtn85Click);
    onClicked(BitBtn86, this, &ReconciliationPage::BitBtn86Click);
    onClicked(BitBtn87, this, &ReconciliationPage::BitBtn87Click);
}

// Both dates are today, so the first query covers a single day.
void ReconciliationPage::setDefaults() {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    Edit113->setText(today);
    Edit112->setText(today);
}

void ReconciliationPage::BitBtn83Click() {
    m_fromButton->click();
}

void ReconciliationPage::BitBtn84Click() {
    m_toButton->click();
}

// Builds the same conditions on two queries: the shared dbhouse->qsum for the hkje total and
// `list` for the rows. The sum is read and closed before returning, so qsum is free for the next
// call.
void ReconciliationPage::listPayments(Query* list, const QString& kind, PanelStatusBar* bar,
                                      const QDate& from, const QDate& to) {
    Query* sum = dbhouse->qsum;
    sum->close();
    sum->clear();
    // The alias expr1001 is the field name that asFloat reads back below.
    sum->add("select sum(hkje) as expr1001 from x_hkb where djrq>= :rq0 and djrq<= :rq1 ");
    list->close();
    list->clear();
    list->add("select * from x_hkb where djrq>= :rq0 and djrq<= :rq1 ");
    // Each entry pairs a combo with its SQL piece and parameter. For example, grade "X" with an
    // empty school and class adds only " and njmc= :njmc " with njmc = X.
    const struct {
        QComboBox* combo;
        const char* piece;
        const char* param;
    } filters[] = {{ComboBox30, " and xxmc= :xxmc ", "xxmc"},
                   {ComboBox32, " and njmc= :njmc ", "njmc"},
                   {ComboBox31, " and bjmc= :bjmc ", "bjmc"}};
    // Both queries get the date range, the nonempty filters and the kind in the same order, so the
    // sum and the count cover identical rows.
    for (Query* q : {sum, list}) {
        q->setParam("rq0", from);
        q->setParam("rq1", to);
        for (const auto& f : filters) {
            const QString text = f.combo->currentText();
            if (text.isEmpty()) continue;
            q->add(f.piece);
            q->setParam(f.param, text);
        }
        // bz is compared for equality, so rows of kind 应收款补交 never appear in the 应收款 list, and the
        // reverse holds too.
        q->add(" and bz= :bz ");
        q->setParam("bz", kind);
    }
    // Only the row list is ordered; the sum is a single row and needs no order.
    list->add(" order by zddh ");

    list->open();
    sum->open();
    bar->setPanelText(1, Numbers::formatAmount(sum->asFloat("expr1001")));
    sum->close();
    // The count comes from the list, which is still open and shown in the grid.
    bar->setPanelText(3, QString::number(list->recordCount()));
}

void ReconciliationPage::BitBtn85Click() {
    const WaitCursor wait;
    if (Edit112->text().isEmpty()) Ui::refuse(QStringLiteral("日期不能为空！"));
    if (Edit113->text().isEmpty()) Ui::refuse(QStringLiteral("日期不能为空！"));
    // Both dates convert before either list is touched, so a wrong one leaves the page as it was.
    const QDate from = Numbers::toDate(Edit112->text());
    const QDate to = Numbers::toDate(Edit113->text());

    // Both calls reuse qsum, so each reads its own sum before the next call rebuilds it.
    listPayments(dbhouse->qsscx, QStringLiteral("应收款"), zsb1, from, to);
    listPayments(dbhouse->qbjcx, QStringLiteral("应收款补交"), zsb2, from, to);

    // The total is parsed back from the formatted panel texts. For example, sums of 1200 and 300
    // put 1500 in Label98.
    const double total = Numbers::toFloat(zsb1->panelText(1)) + Numbers::toFloat(zsb2->panelText(1));
    Label98->setText(QStringLiteral("合计实收金额：") + Numbers::formatAmount(total));
}

// Exports the first-payment grid, after the same permission check as the repayment export.
void ReconciliationPage::BitBtn86Click() {
    CheckPermission(QStringLiteral("明细汇总及导出"));
    ExportGridToXls(dbhouse->qsscx, DBGrid12);
}

void ReconciliationPage::BitBtn87Click() {
    CheckPermission(QStringLiteral("明细汇总及导出"));
    ExportAllGridColumnsToXls(dbhouse->qbjcx, DBGrid14);
}
