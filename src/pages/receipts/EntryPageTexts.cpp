// The entry page's receipt as a whole: read for the save and the printing, written by the reload.
#include "core/text/Numbers.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// What a field of the receipt's table shows, and writing it as the reload does: a line, an
// editable list or the memo.
QString shownText(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return qobject_cast<const QPlainTextEdit*>(control)->toPlainText();
}

void showText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);
    else
        qobject_cast<QPlainTextEdit*>(control)->setPlainText(text);
}
} // namespace

void EntryPage::findFieldControls() {
    const auto& fields = ReceiptSave::fields();
    for (int i = 0; i < ReceiptSave::FieldCount; ++i) {
        QWidget* control = namedChild<QWidget>(this, QLatin1String(fields[i].control));
        // A table naming a control of another kind is a fault of the build, found on the first page.
        if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control) &&
            !qobject_cast<QPlainTextEdit*>(control))
            qFatal("The entry page's field control %s is no line, list or memo", fields[i].control);
        m_fieldControls[i] = control;
    }
}

ReceiptSave::Texts EntryPage::texts() const {
    ReceiptSave::Texts t;
    t.number = Edit45->text();
    t.date = Edit1->text();
    const auto& fields = ReceiptSave::fields();
    for (int i = 0; i < ReceiptSave::FieldCount; ++i)
        t.*fields[i].text = shownText(m_fieldControls[i]);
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
    // The table's fields run no reaction and take any order; the amounts do, and keep theirs
    // below: the discounts come after the quantities and prices (a quantity written over an
    // empty discount sets it to "0"), the received amount after the total it is taken from, and
    // the owed amount last, over what the received amount's own reaction wrote.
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
    Edit45->setText(t.number);
    reloaded = t.reloaded;
    asRead = t.asRead;
    const auto& fields = ReceiptSave::fields();
    for (int i = 0; i < ReceiptSave::FieldCount; ++i)
        showText(m_fieldControls[i], t.*fields[i].text);
    for (int k = 1; k <= ReceiptSave::DiscountSlots; ++k)
        line(k).discount->setText(t.items[k - 1].discount);
    Edit101->setText(t.received);
    // As typing would: no received amount, no owed amount computed.
    const bool ownOwed = !t.owed.isEmpty() || t.received.isEmpty();
    Edit102->setText(ownOwed ? t.owed : owedText(Edit46->text(), Edit101->text()));
}

QString EntryPage::owedText(const QString& total, const QString& received) {
    return Numbers::formatGeneral(ReceiptSave::owed(Numbers::toFloat(total), Numbers::toFloat(received)));
}
