// The entry page's receipt as a whole: read for the save and the printing, written by the reload.
#include "pages/receipts/EntryPage.h"
#include "core/text/Numbers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

ReceiptSave::Texts EntryPage::texts() const {
    ReceiptSave::Texts t;
    t.number = Edit45->text();
    t.date = Edit1->text();
    t.student = Edit2->text();
    t.parent = Edit78->text();
    t.phone = Edit79->text();
    t.qq = Edit93->text();
    t.sex = ComboBox10->currentText();
    t.school = ComboBox11->currentText();
    t.grade = ComboBox12->currentText();
    t.className = ComboBox17->currentText();
    t.term = cbxq->currentText();
    t.method = ComboBox25->currentText();
    t.payee = ComboBox2->currentText();
    t.preparer = ComboBox3->currentText();
    t.type = ComboBox1->currentText();
    t.memo = Memo1->toPlainText();
    t.examNo = Edit55->text();
    t.idNo = Edit90->text();
    t.total = Edit46->text();
    t.totalQuantity = Edit60->text();
    t.received = Edit101->text();
    t.owed = Edit102->text();
    t.reloaded = reloaded;
    t.asRead = asRead;
    for (int k = 1; k <= LineCount; ++k) {
        const ReceiptLine& l = line(k);
        ReceiptSave::Slot& slot = t.items[k - 1];
        slot.name = l.name->text();
        slot.model = l.model->text();
        slot.remark = l.remark->text();
        slot.unit = l.unit->text();
        slot.quantity = l.quantity->text();
        slot.price = l.price->text();
        slot.amount = l.amount->text();
        if (l.discount) slot.discount = l.discount->text();
    }
    return t;
}

void EntryPage::load(const ReceiptSave::Texts& t) {
    // The order matters where the reactions run: the discounts come after the quantities and
    // prices (a quantity written over an empty discount sets it to "0"), the received amount after
    // the total it is taken from, and the owed amount last, over what the received amount's own
    // reaction wrote.
    for (int k = 1; k <= LineCount; ++k) {
        const ReceiptLine& l = line(k);
        const ReceiptSave::Slot& slot = t.items[k - 1];
        l.name->setText(slot.name);
        l.model->setText(slot.model);
        l.remark->setText(slot.remark);
        l.unit->setText(slot.unit);
        l.quantity->setText(slot.quantity);
        l.price->setText(slot.price);
        l.amount->setText(slot.amount);
    }
    Edit1->setText(t.date);
    Edit2->setText(t.student);
    Edit45->setText(t.number);
    reloaded = t.reloaded;
    asRead = t.asRead;
    ComboBox1->setEditText(t.type);
    ComboBox2->setEditText(t.payee);
    ComboBox3->setEditText(t.preparer);
    Edit79->setText(t.phone);
    Memo1->setPlainText(t.memo);
    Edit78->setText(t.parent);
    Edit55->setText(t.examNo);
    Edit90->setText(t.idNo);
    Edit93->setText(t.qq);
    ComboBox10->setEditText(t.sex);
    ComboBox11->setEditText(t.school);
    ComboBox12->setEditText(t.grade);
    cbxq->setEditText(t.term);
    for (int k = 1; k <= 6; ++k)
        line(k).discount->setText(t.items[k - 1].discount);
    ComboBox25->setEditText(t.method);
    Edit101->setText(t.received);
    Edit102->setText(t.owed.isEmpty() ? owedText(Edit46->text(), Edit101->text()) : t.owed);
    ComboBox17->setEditText(t.className);
}

QString EntryPage::owedText(const QString& total, const QString& received) {
    return Numbers::formatGeneral(ReceiptSave::owed(Numbers::toFloat(total), Numbers::toFloat(received)));
}
