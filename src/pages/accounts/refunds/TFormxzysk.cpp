#include "pages/accounts/refunds/TFormxzysk.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DocNumbers.h"
#include "core/data/PrintTables.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "core/text/Capitals.h"
#include "core/text/Numbers.h"
#include "pages/accounts/phrases/SummaryPhrases.h"
#include "pages/receipts/TFormdcdw.h"
#include "reporting/Report.h"
#include "widgets/ComboFill.h"
#include "widgets/DateButton.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TFormxzysk* Formxzysk = nullptr;
static const GlobalsReset resetFormxzysk([] { Formxzysk = nullptr; });

namespace {
QString voucherTemplate() {
    return AppPaths::reportFolder() + QStringLiteral("stptf.rmf");
}

// Reopens the refund list with its statement of the moment, when it has one.
void reopenRefundList() {
    Query* qtkcx = dbhouse->qtkcx;
    qtkcx->close();
    if (!qtkcx->sql().isEmpty()) qtkcx->open();
}
} // namespace

TFormxzysk::TFormxzysk(QWidget* owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      RMsdg(new Report(this)) {
    setObjectName("Formxzysk");
    setWindowTitle(QStringLiteral("编辑退款管理"));
    Formxzysk = this;

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    edjh = edit("edjh");
    edjh->setReadOnly(true);
    Edit1 = edit("Edit1");
    BitBtn5 = dialogButton("BitBtn5", QStringLiteral(">>>"), this);
    Edit2 = edit("Edit2");
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName("ComboBox5");
    ComboBox5->setEditable(true);
    ComboBox5->setInsertPolicy(QComboBox::NoInsert);
    Edit9 = edit("Edit9");
    Edit8 = edit("Edit8");
    Edit8->setMaxLength(255);
    BitBtn4 = dialogButton("BitBtn4", QStringLiteral("选择"), this);
    Edit10 = edit("Edit10");
    BitBtn1 = dialogButton("BitBtn1", QStringLiteral(">>>"), this);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"自动编号", edjh},      {"姓名", Edit1},     {"班级", Edit2},     {"结算方式", ComboBox5},
        {"本次退款金额", Edit9}, {"事由摘要", Edit8}, {"    日期", Edit10}};
    int r = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    grid->addWidget(BitBtn5, 1, 2);
    grid->addWidget(BitBtn4, 5, 2);
    grid->addWidget(BitBtn1, 6, 2);
    grid->setColumnMinimumWidth(1, 260);

    BitBtn2 = dialogButton("BitBtn2", QStringLiteral("打印预览"), this);
    BitBtn6 = dialogButton("BitBtn6", QStringLiteral("保存"), this);
    BitBtn7 = dialogButton("BitBtn7", QStringLiteral("返回"), this);
    BitBtn8 = dialogButton("BitBtn8", QStringLiteral("退款单设计"), this);
    ini = dialogButton("ini", QStringLiteral("ini"), this);
    ini->setVisible(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, BitBtn6, BitBtn7, BitBtn8})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The date button stays visible and leaves the focus where it was.
    new DateButton(Edit10, BitBtn1, nullptr, false);
    onClicked(BitBtn5, this, &TFormxzysk::BitBtn5Click);
    onClicked(BitBtn4, this, [this] { SummaryPhraseLookup(Edit8, this); });
    onClicked(BitBtn2, this, &TFormxzysk::BitBtn2Click);
    onClicked(BitBtn6, this, &TFormxzysk::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &QDialog::reject);
    onClicked(BitBtn8, this, &TFormxzysk::BitBtn8Click);
    onClicked(ini, this, &TFormxzysk::iniClick);
}

TFormxzysk::~TFormxzysk() {
    if (Formxzysk == this) Formxzysk = nullptr;
}

void TFormxzysk::iniClick() {
    FillCombos("select * from x_fzb where bz= :bz  order by bz,nr ", QStringLiteral("收款方式"), "nr",
               {ComboBox5});
    ComboBox5->setEditText(QStringLiteral("现金"));
    for (QLineEdit* e : {Edit1, Edit2, Edit9, Edit8})
        e->clear();
    Edit10->setText(Numbers::formatDate(QDate::currentDate()));
    forChange = false;
    // Cleared first: a refused draw must not leave the number of a stored refund, which a save
    // would then take for its own.
    edjh->clear();
    edjh->setText(NextRefundNumber());
}

void TFormxzysk::BitBtn5Click() {
    Query* qdcdw = dbhouse->qdcdw;
    OpenQuery(qdcdw, "select * from x_dwmcb where pyzjh like :pyzjh or dwmc like :dwmc   ",
              {{"pyzjh", Edit1->text() + "%"}, {"dwmc", Edit1->text() + "%"}});
    struct Closer {
        Query* q;
        ~Closer() { q->close(); }
    } closer{qdcdw};
    // No match: the typed name and class stay.
    if (qdcdw->isEmpty()) {
        ComboBox5->setFocus();
        return;
    }
    TFormdcdw picker(this);
    if (!picker.run()) return;
    Edit1->setText(qdcdw->asText("dwmc"));
    Edit2->setText(qdcdw->asText("bjmc"));
    ComboBox5->setFocus();
}

void TFormxzysk::BitBtn6Click() {
    if (Edit1->text().isEmpty()) Ui::refuse(QStringLiteral("姓名不能为空！"));
    if (Edit9->text().isEmpty()) Ui::refuse(QStringLiteral("退款金额不能为空！"));

    // Every value is converted before the transaction that writes the refund.
    const double je = RoundToCents(Numbers::toFloat(Edit9->text()));
    QueryParams values{{"bjmc", Edit2->text()},
                       {"xm", Edit1->text()},
                       {"bzsm", Edit8->text()},
                       {"je", je},
                       {"jkfs", ComboBox5->currentText()}};
    if (!forChange)
        values << QPair<QString, QVariant>("drq", Numbers::toDate(Edit10->text()))
               << QPair<QString, QVariant>("czy", AppGlobal->strjczy);
    // A refund whose voucher could never be printed is not stored: the voucher writes the amount
    // as stored, to the cent.
    checkWritableInCapitals(Numbers::formatAmount(je));

    const QString shown = edjh->text();
    QString number = shown;
    bool gone = false;
    InTransaction([&] {
        if (forChange) {
            const RowsAsRead stored =
                RowsAsRead::stored("select * from x_tkb where djh= :djh ", "djh", shown);
            gone = stored.rowCount() == 0;
            if (gone) return;
            // Changed by another copy since the list was read: that change is not written over.
            if (stored != refundAsRead)
                Ui::refuse(QStringLiteral("该退款记录已被其他用户修改，请重新查询后再操作。"));
            // A change keeps the date and the operator of the addition.
            ExecQuery(
                dbhouse->qin,
                "update x_tkb set bjmc= :bjmc,xm= :xm,bzsm= :bzsm ,je= :je,jkfs= :jkfs where djh= :djh ",
                values + QueryParams{{"djh", shown}});
            return;
        }
        // The number shown was only the next one when the dialog was reset; another copy of the
        // program may have stored it since. Drawn under the write lock, this one stays free until
        // the refund is stored; a used-up day refuses here and nothing is stored.
        number = NextRefundNumber();
        ExecQuery(dbhouse->qin,
                  "insert into x_tkb(bjmc,xm,bzsm,drq,je,jkfs,czy,djh )\n"
                  " values(:bjmc,:xm,:bzsm,:drq,:je,:jkfs,:czy,:djh )",
                  values + QueryParams{{"djh", number}});
    });
    if (gone) Ui::refuse(QStringLiteral("该退款记录已不存在！"));
    reopenRefundList();

    // The refund is stored; a phrase that cannot be remembered does not undo it.
    try {
        RememberSummaryPhrase(Edit8->text());
    } catch (const DatabaseError&) {
    }
    dbhouse->qcx->close();
    reopenRefundList();

    if (forChange) {
        Ui::message(QStringLiteral("修改退款成功！"));
        accept();
        return;
    }
    if (!shown.isEmpty() && number != shown)
        Ui::message(QStringLiteral("退款单号 %1 已被占用，本退款已保存为 %2。").arg(shown, number));
    // When the day's numbers have run out the reset says so and leaves no number; the refund just
    // stored is reported all the same.
    try {
        iniClick();
    } catch (const SilentAbort&) {
    }
    Ui::message(QStringLiteral("新增退款成功！"));
}

void TFormxzysk::BitBtn2Click() {
    if (Edit1->text().isEmpty()) Ui::refuse(QStringLiteral("姓名不能为空！"));
    if (Edit9->text().isEmpty()) Ui::refuse(QStringLiteral("退款金额不能为空！"));
    // Converted before the print table is touched, so a bad field leaves the last voucher's row.
    // The amount to the cent, in figures and capitals, as the save stores it.
    const double je = RoundToCents(Numbers::toFloat(Edit9->text()));
    const QueryParams values{{"bjmc", Edit2->text()},
                             {"xm", Edit1->text()},
                             {"bzsm", Edit8->text()},
                             {"drq", Numbers::toDate(Edit10->text())},
                             {"jkfs", ComboBox5->currentText()},
                             {"czy", AppGlobal->strjczy},
                             {"djh", edjh->text()},
                             {"je", je},
                             {"jedx", AmountToChineseCapitals(Numbers::formatAmount(je))}};
    // This copy's own table (PrintTables): the row replaces the last one whole or not at all.
    PrintTables::inTransaction([&] {
        ExecQuery(dbhouse->qup, "delete from x_tkdyb  ");
        ExecQuery(dbhouse->qin,
                  "insert into x_tkdyb(bjmc,xm,bzsm,drq,jkfs,czy,djh,je,jedx)\n"
                  " values(:bjmc,:xm,:bzsm,:drq,:jkfs,:czy,:djh,:je,:jedx)",
                  values);
    });
    dbhouse->qkdst2->close();

    RMsdg->loadForPrint(voucherTemplate());
    RMsdg->ShowReport(this);
}

void TFormxzysk::BitBtn8Click() {
    RMsdg->DesignFile(voucherTemplate(), QStringLiteral("qkdst2_s"), this);
}

void TFormxzysk::loadForChange(const Query* refunds) {
    forChange = true;
    edjh->setText(refunds->asText("djh"));
    Edit1->setText(refunds->asText("xm"));
    Edit2->setText(refunds->asText("bjmc"));
    ComboBox5->setEditText(refunds->asText("jkfs"));
    Edit9->setText(AmountText(refunds, "je"));
    Edit8->setText(refunds->asText("bzsm"));
    Edit10->setText(refunds->asText("drq"));
    refundAsRead = RowsAsRead::currentRow(refunds);
}
