/*
 * Lists the stored refunds from x_tkb, filtered by part of a student name and a date range, and
 * shows their count and sum in the status bar. Adding and changing a refund are handed to the
 * TFormxzysk dialog. The list and the sum run on the shared queries qtkcx and qsum with the same
 * filter. A delete reruns the search, so the grid and the totals follow it.
 */
#include "pages/accounts/refunds/RefundPage.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DateRange.h"
#include "core/data/ListedRows.h"
#include "core/data/QueryCalls.h"
#include "core/data/RowsAsRead.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/accounts/refunds/TFormxzysk.h"
#include "pages/login/Permissions.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

RefundPage::RefundPage(QWidget* parent) : PageBase("TabSheet14", parent) {
    Edit118 = addEdit("Edit118", QStringLiteral("学生姓名"));
    Edit121 = addDateEdit("Edit121", QStringLiteral("日期从"));
    BitBtn97 = addButton("BitBtn97", QStringLiteral(">>>"));
    Edit122 = addDateEdit("Edit122", QStringLiteral("到"));
    BitBtn98 = addButton("BitBtn98", QStringLiteral(">>>"));
    BitBtn92 = addButton("BitBtn92", QStringLiteral("查询"));
    BitBtn93 = addButton("BitBtn93", QStringLiteral("新增"));
    BitBtn94 = addButton("BitBtn94", QStringLiteral("修改"));
    BitBtn95 = addButton("BitBtn95", QStringLiteral("删除"));
    BitBtn96 = addButton("BitBtn96", QStringLiteral("导出Excel"));
    DBGrid17 = addGrid("DBGrid17", dbhouse->qtkcx);
    DBGrid17->setColumns({{"bjmc", QStringLiteral("班级")},
                          {"xm", QStringLiteral("姓名")},
                          {"bzsm", QStringLiteral("事由")},
                          {"je", QStringLiteral("退款金额")},
                          {"jkfs", QStringLiteral("结算方式")},
                          {"czy", QStringLiteral("操作员")}});
    DBGrid17->setAmountFields({"je"});
    // Four panels, each a label followed by its value; a search writes its results into panels 1
    // and 3.
    ssbb9 = new PanelStatusBar(
        "ssbb9", {QStringLiteral("总记录数"), QString(), QStringLiteral("总退款金额"), QString()}, this);
    m_layout->addWidget(ssbb9);

    // Each date picker hides once its button loses the focus.
    for (auto* b : {new DateButton(Edit121, BitBtn97, Edit122), new DateButton(Edit122, BitBtn98)})
        b->setHideWhenButtonLosesFocus(true);
    onClicked(BitBtn92, this, &RefundPage::BitBtn92Click);
    onClicked(BitBtn93, this, &RefundPage::BitBtn93Click);
    onClicked(BitBtn94, this, &RefundPage::BitBtn94Click);
    onClicked(BitBtn95, this, &RefundPage::BitBtn95Click);
    onClicked(BitBtn96, this, &RefundPage::BitBtn96Click);
}

void RefundPage::BitBtn92Click() {
    Query* qsum = dbhouse->qsum;
    Query* qtkcx = dbhouse->qtkcx;
    qsum->close();
    qtkcx->close();
    // A date that does not convert ends the query here, with the list closed.
    const DateRange dates(Edit121->text(), Edit122->text());

    qsum->clear();
    qtkcx->clear();
    // Both queries get the same name and date filter, so the sum covers exactly the rows that are
    // listed. An empty name becomes "%%", which any stored name matches.
    qsum->add("select sum(je) as expr1001 from x_tkb where xm like :xm ");
    qtkcx->add("select * from x_tkb where xm like :xm ");
    for (Query* q : {qsum, qtkcx}) {
        q->setParam("xm", "%" + Edit118->text() + "%");
        dates.addTo(q);
    }
    // Added after the date conditions so that it ends the listing statement; the sum needs no
    // order.
    qtkcx->add(" order by iid ");
    qtkcx->open();
    qsum->open();
    ssbb9->setPanelText(1, QString::number(qtkcx->recordCount()));
    // expr1001 is the alias from the sum statement. qsum is shared, so it is closed as soon as it
    // has been read.
    ssbb9->setPanelText(3, Numbers::formatAmount(qsum->asFloat("expr1001")));
    qsum->close();
}

void RefundPage::BitBtn93Click() {
    CheckPermission(QStringLiteral("单据保存及打印"));
    TFormxzysk dialog(window());
    // iniClick clears the dialog and draws the next refund number before the dialog is shown.
    dialog.iniClick();
    Ui::execDialog(&dialog);
}

void RefundPage::BitBtn94Click() {
    CheckPermission(QStringLiteral("修改删除"));
    Query* qtkcx = dbhouse->qtkcx;
    // If nothing is listed, or the cursor is past the last row, there is nothing to change.
    if (qtkcx->isEmpty() || qtkcx->eof()) return;
    TFormxzysk dialog(window());
    // iniClick has to come first: it fills the payment methods and sets the dialog up as a new
    // refund. loadForChange then overwrites the fields and marks the dialog as a change. In the
    // other order the dialog would be left as an empty new refund.
    dialog.iniClick();
    dialog.loadForChange(qtkcx);
    Ui::execDialog(&dialog);
}

void RefundPage::BitBtn95Click() {
    CheckPermission(QStringLiteral("修改删除"));
    Query* qtkcx = dbhouse->qtkcx;
    if (qtkcx->isEmpty() || qtkcx->eof()) return;
    // The key and the row as listed are read before the question, so the delete targets the row
    // the user was asked about.
    const qint64 iid = qtkcx->asInt("iid");
    const ListedRows refund = ListedRows::currentRow(qtkcx, "x_tkb", "iid");
    if (!Ui::ask(QStringLiteral("您确定要删除你选择的这条记录吗？"))) return;
    WriteListedRows(refund, [iid] {
        ExecQuery(dbhouse->qup, "delete from x_tkb where iid= :iid ", {{"iid", iid}});
    });
    // Reruns the search so the grid, the count and the sum no longer include the deleted refund.
    BitBtn92Click();
}

void RefundPage::BitBtn96Click() {
    ExportAllGridColumnsToXls(dbhouse->qtkcx, DBGrid17);
}
