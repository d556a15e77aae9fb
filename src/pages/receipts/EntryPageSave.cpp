// Saving the receipt on the entry page.
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/settings/TGlobal.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "pages/receipts/EntryPage.h"
#include "pages/receipts/ReceiptSave.h"

#include <QComboBox>
#include <QLineEdit>

void EntryPage::saveReceipt() {
    // Every conversion happens here, before the defaults change or anything is written.
    ReceiptSave save(texts());
    const QString previousPayee = AppGlobal->str_crkr;
    const QString previousPreparer = AppGlobal->str_zdr;
    AppGlobal->str_crkr = ComboBox2->currentText();
    AppGlobal->str_zdr = ComboBox3->currentText();
    try {
        save.write();
    } catch (...) {
        // The receipt stays on the page to be saved again; the defaults go with it.
        AppGlobal->str_crkr = previousPayee;
        AppGlobal->str_zdr = previousPreparer;
        throw;
    }
    lastSavedNumber = save.number();
    const QString shown = Edit45->text();
    if (!shown.isEmpty() && save.number() != shown)
        Ui::message(QStringLiteral("单据号 %1 已被占用，本单据已保存为 %2。").arg(shown, save.number()),
                    QStringLiteral("提示"), MessageIcon::Information);
    try {
        BitBtn1Click();
    } catch (const SilentAbort&) {
        // The day's numbers are used up, and the new receipt said so. This one is stored all the
        // same, so a print that pressed the save goes on.
    } catch (const AppError& e) {
        // Stored all the same: said so, lest the user type the receipt again. The page keeps
        // nothing of it, and "新增" prepares the next receipt once the file is free.
        Ui::message(
            QStringLiteral("单据已保存，单据号为 %1。\n准备新单据时出错：%2\n请稍后按“新增”开始新单据。")
                .arg(save.number(), e.message()),
            QStringLiteral("提示"), MessageIcon::Warning);
    }
}

void EntryPage::startSave() {
    CheckPermission(QStringLiteral("单据录入保存"));
    ComboBox1->setCurrentText(QStringLiteral("出库单"));
}

namespace {
void refuseWhenEmpty(const QLineEdit* field, const QString& message) {
    if (field->text().isEmpty()) Ui::refuse(message);
}
} // namespace

void EntryPage::refuseUnnamedLines() const {
    // The total counts every line with an amount, the save stores only the named ones: a line
    // without a name would leave its money out of every sum of the lines.
    for (int k = 1; k <= 6; ++k) {
        const ReceiptLine& l = line(k);
        const QString amount = l.amount->text();
        if (l.name->text().isEmpty() && !amount.isEmpty() && Numbers::toFloat(amount) != 0)
            Ui::refuse(QStringLiteral("第%1行学习科目/项目名称不能为空！").arg(k));
    }
}

void EntryPage::BitBtn3Click() {
    startSave();
    refuseWhenEmpty(Edit1, QStringLiteral("填单日期不能为空！"));
    refuseWhenEmpty(Edit2, QStringLiteral("单位不能为空！"));
    refuseWhenEmpty(Edit101, QStringLiteral("实收金额不能为空"));
    refuseUnnamedLines();
    biniClick();
    if (Numbers::toFloat(Edit101->text()) == 0 && !Ui::ask(QStringLiteral("实收金额为0,您确定还要保存吗？")))
        throw SilentAbort();
    saveReceipt();
}

void EntryPage::onlysaveClick() {
    startSave();
    refuseWhenEmpty(Edit2, QStringLiteral("学生姓名不能为空，或您已经打印过了，请先关闭打印界面！"));
    refuseWhenEmpty(Edit1, QStringLiteral("填单日期不能为空！"));
    refuseWhenEmpty(Edit101, QStringLiteral("实收金额不能为空,可以填0"));
    refuseUnnamedLines();
    biniClick();
    saveReceipt();
}
