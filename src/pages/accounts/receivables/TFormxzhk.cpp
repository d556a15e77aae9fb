#include "pages/accounts/receivables/TFormxzhk.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DocNumbers.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Capitals.h"
#include "core/text/Numbers.h"
#include "pages/accounts/phrases/SummaryPhrases.h"
#include "pages/accounts/receivables/ReceivablesPage.h"
#include "pages/receipts/MakeUpEntry.h"
#include "pages/receipts/ReceiptAsRead.h"
#include "widgets/ComboFill.h"
#include "widgets/DateButton.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"
#include "widgets/TypedCharacterFilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormxzhk* Formxzhk = nullptr;
static const GlobalsReset resetFormxzhk([] { Formxzhk = nullptr; });

namespace {
// What a typed amount is made of; a full-width digit is none of them.
bool amountCharacter(QChar c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}
} // namespace

TFormxzhk::TFormxzhk(ReceivablesPage* receivables, MakeUpEntry* entry)
    : QDialog(receivables->window(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_receivables(receivables), m_entry(entry) {
    setObjectName("Formxzhk");
    setWindowTitle(QStringLiteral("还款管理"));
    Formxzhk = this;

    auto edit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        return e;
    };
    Edit1 = edit("Edit1", true);
    Edit2 = edit("Edit2", true);
    Edit12 = edit("Edit12", true);
    Edit4 = edit("Edit4", true);
    Edit5 = edit("Edit5", true);
    Edit11 = edit("Edit11", true);
    Edit6 = edit("Edit6", true);
    Edit9 = edit("Edit9", false);
    new TypedCharacterFilter(Edit9, amountCharacter);
    Edit8 = edit("Edit8", false);
    Edit8->setMaxLength(255);
    Edit10 = edit("Edit10", false);
    ComboBox25 = new QComboBox(this);
    ComboBox25->setObjectName("ComboBox25");
    ComboBox25->setEditable(true);
    ComboBox25->setInsertPolicy(QComboBox::NoInsert);
    Edit3 = edit("Edit3", false);
    Edit7 = edit("Edit7", false);
    Edit3->setVisible(false);
    Edit7->setVisible(false);
    BitBtn4 = dialogButton("BitBtn4", QStringLiteral("选择"), this);
    BitBtn1 = dialogButton("BitBtn1", QStringLiteral(">>>"), this);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"单据号", Edit1},       {"交款人", Edit2},         {"本张单应收金额", Edit12},
        {"本张单据总欠", Edit4}, {"本张单据已还款", Edit5}, {"客户联系电话", Edit11},
        {"自动单号", Edit6},     {"还款金额", Edit9},       {"还款摘要", Edit8},
        {"登记日期", Edit10},    {"收款方式", ComboBox25}};
    int r = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    grid->addWidget(BitBtn4, 8, 2);
    grid->addWidget(BitBtn1, 9, 2);
    grid->setColumnMinimumWidth(1, 240);

    BitBtn2 = dialogButton("BitBtn2", QStringLiteral("保存并打印"), this);
    BitBtn3 = dialogButton("BitBtn3", QStringLiteral("返回"), this);
    BitBtn5 = dialogButton("BitBtn5", QStringLiteral("补缴单打印预览"), this);
    BitBtn5->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The date button stays visible and leaves the focus where it was.
    new DateButton(Edit10, BitBtn1, nullptr, false);
    onClicked(BitBtn4, this, [this] { SummaryPhraseLookup(Edit8, this); });
    onClicked(BitBtn2, this, &TFormxzhk::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    onClicked(BitBtn5, this, &TFormxzhk::BitBtn5Click);
}

TFormxzhk::~TFormxzhk() {
    if (Formxzhk == this) Formxzhk = nullptr;
}

void TFormxzhk::FormShow() {
    FillCombos("select * from x_fzb where bz= :bz  order by bz,nr ", QStringLiteral("收款方式"), "nr",
               {ComboBox25});
    ComboBox25->setEditText(QStringLiteral("现金"));
}

void TFormxzhk::BitBtn2Click() {
    if (Edit1->text().isEmpty()) Ui::refuse(QStringLiteral("欠款单号不能为空！"));
    if (Edit2->text().isEmpty()) Ui::refuse(QStringLiteral("客户名称单号不能为空！"));
    if (Edit9->text().isEmpty()) Ui::refuse(QStringLiteral("还款金额不能为空！"));
    // After a make-up receipt that failed, the stored payment is printed again, not stored twice.
    if (!m_stored) {
        if (!Ui::ask(QStringLiteral("您确定要保存还款吗？"))) return;
        m_entry->fillEmptyAmounts();
        for (QLineEdit* e : {Edit4, Edit5})
            if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
        storePayment();
    }
    Query* qhkmxcx = dbhouse->qhkmxcx;
    try {
        BitBtn5Click();
    } catch (...) {
        // The payment is stored whatever the make-up receipt did, and the list shows it; the
        // print's own error is the one the user hears of.
        try {
            qhkmxcx->close();
            qhkmxcx->open();
        } catch (const AppError&) {
        }
        throw;
    }
    qhkmxcx->close();
    qhkmxcx->open();
    Ui::message(QStringLiteral("数据保存成功！"));
    accept();
}

void TFormxzhk::storePayment() {
    // Everything is converted and checked before the first statement; the payment, the amounts it
    // moves on its receipt and a new phrase are stored together or not at all.
    // Stored to the cent, as every amount: "0.005" pays 0.01.
    const double hkje = RoundToCents(Numbers::toFloat(Edit9->text()));
    const QDate djrq = Numbers::toDate(Edit10->text());
    checkWritableInCapitals(Edit9->text());
    // The list is not reread while the dialog is open: its cursor is still on this receipt.
    Query* qyscx = dbhouse->qyscx;
    const QString xxmc = qyscx->asText("xxmc"), njmc = qyscx->asText("njmc"), bjmc = qyscx->asText("bjmc");
    const QString djh = Edit1->text();

    const QString shown = Edit6->text();
    QString zddh;
    double owed = 0;
    bool gone = false;
    InTransaction([&] {
        // Another receipt under the number, or this one changed since the list was read.
        ReceiptAsRead::refuseRepaymentWhenChanged(djh, receiptAsRead);
        // Moved from the stored amounts rather than written from the amounts shown: the receipt
        // may have changed since the list was read, and what it received must stay the sum of its
        // payments. A receipt no longer stored takes no payment.
        gone = !MovePaymentOnReceipt(djh, hkje, &owed);
        if (gone) return;
        // The number shown was only the next one when the dialog opened; another copy of the
        // program may have stored it since. Drawn under the write lock, this one stays free until
        // the payment is stored; a used-up day refuses here and nothing is stored.
        zddh = NextRepaymentNumber();
        ExecQuery(dbhouse->qin,
                  "insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,xxmc,njmc,bjmc,skfs )\n"
                  " values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:xxmc,:njmc,:bjmc,:skfs)",
                  {{"zddh", zddh},
                   {"sddh", Edit7->text()},
                   {"qkdh", djh},
                   {"zy", Edit8->text()},
                   {"hkje", hkje},
                   {"djrq", djrq},
                   {"czy", CurrentOperator},
                   {"lxdh", Edit11->text()},
                   {"khmc", Edit2->text()},
                   {"bz", QStringLiteral("应收款补交")},
                   {"xxmc", xxmc},
                   {"njmc", njmc},
                   {"bjmc", bjmc},
                   {"skfs", ComboBox25->currentText()}});
        RememberSummaryPhrase(Edit8->text());
    });
    if (gone) Ui::refuse(QStringLiteral("该单据已不存在！"));
    m_remaining = Numbers::formatAmount(owed);
    m_stored = true;
    // What the make-up receipt prints must stay the stored payment's.
    for (QLineEdit* e : {Edit9, Edit8, Edit10})
        e->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox25, BitBtn4, BitBtn1})
        w->setEnabled(false);
    // What follows (the make-up receipt, a second press) goes by the number stored.
    Edit6->setText(zddh);
    if (!shown.isEmpty() && zddh != shown)
        Ui::message(QStringLiteral("收款单号 %1 已被占用，本次收款已保存为 %2。").arg(shown, zddh));
}

void TFormxzhk::BitBtn5Click() {
    // What the receipt owes as stored after the payment.
    m_receivables->printMakeUp({Edit9->text(), m_remaining, Numbers::toDate(Edit10->text())});
}

void TFormxzhk::showReceivable(const Query* receivables) {
    Edit1->setText(receivables->asText("djh"));
    Edit2->setText(receivables->asText("dwmc"));
    Edit12->setText(AmountText(receivables, "hjje"));
    Edit4->setText(AmountText(receivables, "wfkje"));
    Edit5->setText(AmountText(receivables, "sskje"));
    Edit11->setText(receivables->asText("lxdh"));
    receiptAsRead = ReceiptAsRead::forRepayment(receivables);
    Edit3->clear();
    Edit7->clear();
    Edit9->clear();
    Edit8->clear();
    // Only what the number would be now: it is drawn again as the payment is stored.
    Edit6->setText(NextRepaymentNumber());
    Edit10->setText(Numbers::formatDate(QDate::currentDate()));
}
