#include "pages/accounts/receivables/ReceivablesPage.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DateRange.h"
#include "core/data/DocNumbers.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "pages/accounts/receivables/TFormxzhk.h"
#include "pages/login/Permissions.h"
#include "pages/receipts/MakeUpEntry.h"
#include "pages/receipts/ReceiptAsRead.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/DialogButton.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString PaymentsSql = QStringLiteral("select * from x_hkb where qkdh= :qkdh   order by zddh ");
} // namespace

bool MovePaymentOnReceipt(const QString& djh, double amount, double* owed) {
    // Read under the transaction's write lock, so the new amounts are the stored ones moved by the
    // payment. Written rounded: sums of amounts carry binary fractions (1000.2 - 500 - 500.2 is
    // 5.7e-14), and a receipt paid in full must owe exactly 0.
    Query* stored = dbhouse->qcx;
    OpenQuery(stored, "select sskje,wfkje from x_djb where djh= :djh ", {{"djh", djh}});
    if (stored->isEmpty()) {
        stored->close();
        return false;
    }
    const double sskje = RoundToCents(stored->asFloat("sskje") + amount);
    const double wfkje = RoundToCents(stored->asFloat("wfkje") - amount);
    stored->close();
    ExecQuery(dbhouse->qup, "update x_djb set sskje= :sskje,wfkje= :wfkje  where djh= :djh ",
              {{"sskje", sskje}, {"wfkje", wfkje}, {"djh", djh}});
    if (owed) *owed = wfkje;
    return true;
}

ReceivablesPage::ReceivablesPage(MakeUpEntry* entry, QWidget* parent)
    : PageBase("TabSheet9", parent), m_entry(entry) {
    Edit103 = addEdit("Edit103", QStringLiteral("单据号"));
    Edit104 = addEdit("Edit104", QStringLiteral("交款人"));
    Edit105 = addDateEdit("Edit105", QStringLiteral("填单日期从"));
    BitBtn55 = addButton("BitBtn55", QStringLiteral(">>>"));
    Edit106 = addDateEdit("Edit106", QStringLiteral("到"));
    BitBtn56 = addButton("BitBtn56", QStringLiteral(">>>"));
    rrball = addRadio("rrball", QStringLiteral("所有"));
    rrbyf = addRadio("rrbyf", QStringLiteral("已付清"));
    rrbwf = addRadio("rrbwf", QStringLiteral("未付清"));
    rrball->setChecked(true);

    newRow();
    BitBtn51 = addButton("BitBtn51", QStringLiteral("查询"));
    BitBtn52 = addButton("BitBtn52", QStringLiteral("导出Excel"));
    BitBtn53 = addButton("BitBtn53", QStringLiteral("返回"));
    BitBtn60 = addButton("BitBtn60", QStringLiteral("BitBtn60"));
    BitBtn60->setVisible(false);
    Label110 = new QLabel(QStringLiteral("请先点击“查询按钮”"), this);
    Label110->setObjectName("Label110");
    Label110->setStyleSheet(QStringLiteral("color: red;"));
    m_row->addWidget(Label110);

    DBGrid10 = addGrid("DBGrid10", dbhouse->qyscx, true, 2);
    DBGrid10->setColumns({{"djh", QStringLiteral("单据编号")},
                          {"xxmc", QStringLiteral("学校名称")},
                          {"njmc", QStringLiteral("年级名称")},
                          {"bjmc", QStringLiteral("班级名称")},
                          {"dwmc", QStringLiteral("学生姓名")},
                          {"jz", QStringLiteral("家长姓名")},
                          {"lxdh", QStringLiteral("联系电话")},
                          {"hjje", QStringLiteral("合计应收金额")},
                          {"sskje", QStringLiteral("实收金额")},
                          {"wfkje", QStringLiteral("未缴金额")},
                          {"drq", QStringLiteral("日期")},
                          {"zdr", QStringLiteral("制单人")},
                          {"crkr", QStringLiteral("收款人")},
                          {"zbz", QStringLiteral("备注")},
                          {"skfs", QStringLiteral("收款方式")}});
    DBGrid10->setAmountFields({"hjje", "sskje", "wfkje"});
    ssbb1 = new PanelStatusBar("ssbb1",
                               {QStringLiteral("总应收金额"), QString(), QStringLiteral("总实收金额"),
                                QString(), QStringLiteral("总未缴金额"), QString()},
                               this);
    m_layout->addWidget(ssbb1);

    auto* box = new QGroupBox(QStringLiteral("应收款信息"), this);
    auto* boxLayout = new QVBoxLayout(box);
    DBGrid13 = new DbGrid("DBGrid13", box);
    DBGrid13->setQuery(dbhouse->qhkmxcx);
    DBGrid13->setColumns({{"zddh", QStringLiteral("自动单号")},
                          {"qkdh", QStringLiteral("单据号")},
                          {"sddh", QStringLiteral("手动单号"), false},
                          {"xxmc", QStringLiteral("学校名称")},
                          {"njmc", QStringLiteral("年级名称")},
                          {"bjmc", QStringLiteral("班级名称")},
                          {"khmc", QStringLiteral("学生姓名")},
                          {"lxdh", QStringLiteral("联系电话")},
                          {"zy", QStringLiteral("摘要")},
                          {"hkje", QStringLiteral("还款金额")},
                          {"djrq", QStringLiteral("登记日期")},
                          {"czy", QStringLiteral("操作员")},
                          {"skfs", QStringLiteral("收款方式")}});
    DBGrid13->setAmountFields({"hkje"});
    boxLayout->addWidget(DBGrid13, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn54 = dialogButton("BitBtn54", QStringLiteral("新增应收款"), box);
    BitBtn58 = dialogButton("BitBtn58", QStringLiteral("删除应收款"), box);
    BitBtn59 = dialogButton("BitBtn59", QStringLiteral("导出"), box);
    for (QPushButton* b : {BitBtn54, BitBtn58, BitBtn59})
        buttons->addWidget(b);
    buttons->addStretch(1);
    boxLayout->addLayout(buttons);
    m_layout->addWidget(box, 1);

    for (auto* b : {new DateButton(Edit105, BitBtn55, Edit106), new DateButton(Edit106, BitBtn56)})
        b->setHideWhenButtonLosesFocus(true);
    onClicked(BitBtn51, this, &ReceivablesPage::BitBtn51Click);
    onClicked(BitBtn52, this, &ReceivablesPage::BitBtn52Click);
    connect(BitBtn53, &QPushButton::clicked, this, [this] { window()->close(); });
    onClicked(BitBtn60, this, &ReceivablesPage::BitBtn60Click);
    onClicked(BitBtn54, this, &ReceivablesPage::BitBtn54Click);
    onClicked(BitBtn58, this, &ReceivablesPage::BitBtn58Click);
    onClicked(BitBtn59, this, &ReceivablesPage::BitBtn59Click);
    guardedConnect(DBGrid10, &QAbstractItemView::clicked, this, &ReceivablesPage::DBGrid10CellClick);
}

void ReceivablesPage::BitBtn51Click() {
    CheckPermission(QStringLiteral("应收款"));
    Query* qsum = dbhouse->qsum;
    Query* qyscx = dbhouse->qyscx;
    qsum->close();
    qyscx->close();
    // A date that does not convert ends the query here, with the list closed.
    const DateRange dates(Edit105->text(), Edit106->text());

    qsum->clear();
    qyscx->clear();
    qsum->add("select sum(hjje) as expr1001,sum(sskje) as expr1002,sum(wfkje) as expr1003 from x_djb where "
              "djh like :djh ");
    qyscx->add("select * from x_djb where djh like :djh ");
    for (Query* q : {qsum, qyscx}) {
        q->setParam("djh", Edit103->text() + "%");
        if (!Edit104->text().isEmpty()) {
            q->add(" and dwmc like  :dwmc ");
            q->setParam("dwmc", "%" + Edit104->text() + "%");
        }
        dates.addTo(q);
        // Overpaid receipts count as paid.
        if (rrbyf->isChecked()) {
            q->add(" and wfkje<= :wfkje ");
            q->setParam("wfkje", 0);
        } else if (rrbwf->isChecked()) {
            q->add(" and wfkje> :wfkje ");
            q->setParam("wfkje", 0);
        }
    }
    qyscx->add(" order by djh ");
    qyscx->open();
    qyscx->first();
    qsum->open();
    ssbb1->setPanelText(1, Numbers::formatAmount(qsum->asFloat("expr1001")));
    ssbb1->setPanelText(3, Numbers::formatAmount(qsum->asFloat("expr1002")));
    ssbb1->setPanelText(5, Numbers::formatAmount(qsum->asFloat("expr1003")));
    qsum->close();
    showPayments(qyscx->isEmpty() ? QString("") : qyscx->asText("djh"));
}

void ReceivablesPage::showPayments(const QString& djh) {
    OpenQuery(dbhouse->qhkmxcx, PaymentsSql, {{"qkdh", djh}});
}

void ReceivablesPage::DBGrid10CellClick() {
    Query* qyscx = dbhouse->qyscx;
    if (qyscx->isEmpty() || qyscx->eof()) return;
    m_selectedIid = int(qyscx->asInt("iid"));
    showPayments(qyscx->asText("djh"));
}

void ReceivablesPage::reopenAtSelected() {
    Query* qyscx = dbhouse->qyscx;
    qyscx->close();
    qyscx->open();
    // The row of that very iid (a partial match would take iid 12 for 1), found without moving
    // the grid row by row.
    const int iid = qyscx->fieldIndex("iid");
    for (int row = 0; row < qyscx->recordCount(); ++row)
        if (qyscx->valueAt(row, iid).toLongLong() == m_selectedIid) {
            qyscx->seek(row);
            return;
        }
    qyscx->first();
}

void ReceivablesPage::BitBtn54Click() {
    Query* qyscx = dbhouse->qyscx;
    if (qyscx->isEmpty() || qyscx->eof()) return;
    try {
        TFormxzhk dialog(this, m_entry);
        dialog.setWindowTitle(QStringLiteral("应收管理"));
        dialog.showReceivable(qyscx);
        dialog.FormShow();
        Ui::execDialog(&dialog);
    } catch (...) {
        // The error that ended the dialog is the one the user hears of.
        try {
            reopenAtSelected();
        } catch (...) {
        }
        throw;
    }
    reopenAtSelected();
}

void ReceivablesPage::BitBtn58Click() {
    Query* qhkmxcx = dbhouse->qhkmxcx;
    if (qhkmxcx->isEmpty() || qhkmxcx->eof()) return;
    const QString zddh = qhkmxcx->asText("zddh");
    const RowsAsRead shown = ReceiptAsRead::payment(qhkmxcx);
    if (!Ui::ask(QStringLiteral("您确定要删除自动单号为：") + zddh + QStringLiteral("记录吗？"))) return;
    // The payment goes together with its reversal on the receipt, or neither does. Its amount is
    // the stored one: a change of the receipt since the list was read may have changed it.
    bool gone = false;
    InTransaction([&] {
        Query* stored = dbhouse->qcx;
        OpenQuery(stored, "select * from x_hkb where zddh= :zddh ", {{"zddh", zddh}});
        gone = stored->isEmpty();
        const double hkje = gone ? 0 : stored->asFloat("hkje");
        const QString qkdh = gone ? QString() : stored->asText("qkdh");
        stored->close();
        if (gone) return;
        // Changed by another copy since the list was read: deleted as it is now, it would not be
        // the payment the user chose.
        ReceiptAsRead::refusePaymentWhenChanged(zddh, shown);
        MovePaymentOnReceipt(qkdh, -hkje);
        ExecQuery(dbhouse->qup, "delete from x_hkb where zddh= :zddh ", {{"zddh", zddh}});
    });
    if (gone) Ui::refuse(QStringLiteral("该还款记录已不存在！"));
    // The lists only show what is stored; a failed refresh leaves them as they are.
    try {
        Query* qyscx = dbhouse->qyscx;
        qyscx->close();
        qyscx->open();
        qhkmxcx->close();
        qhkmxcx->open();
    } catch (const AppError&) {
    }
}

void ReceivablesPage::BitBtn52Click() {
    CheckPermission(QStringLiteral("应收款"));
    if (dbhouse->qyscx->isEmpty()) return;
    ExportGridToXls(dbhouse->qyscx, DBGrid10);
}

void ReceivablesPage::BitBtn59Click() {
    if (dbhouse->qhkmxcx->isEmpty()) return;
    ExportGridToExcel(DBGrid13);
}

void ReceivablesPage::BitBtn60Click() {
    printMakeUp({});
}

void ReceivablesPage::printMakeUp(const MakeUpAmounts& makeUp) {
    // 1. qdjcx is the receipt query page's own list, borrowed here: it is given the one receivable
    //    at this list's cursor, so its current row is the one "修改或重打印" reloads. That page
    //    lists only this receipt until it is queried again.
    OpenQuery(dbhouse->qdjcx, "select * from x_djb where djh= :djh ",
              {{"djh", dbhouse->qyscx->asText("djh")}});
    // 2. "修改或重打印" into the entry page, this page staying in front: refused without the
    //    permission and for an audited receipt, silent when the receipt is no longer stored.
    m_entry->loadStored(ReceiptQueryPage::rowToReload());
    // 3. prt in make-up mode: printed with the payment's amounts and day, without preview.
    m_entry->printMakeUp(makeUp);
    // 4. "新增": the loaded receipt leaves the entry page.
    m_entry->startNew();
}
