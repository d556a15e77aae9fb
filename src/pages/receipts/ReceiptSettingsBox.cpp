/*
 * Builds and runs the receipt settings: a title field and two parent-notice fields, each group
 * saved by its own "保存" button, and four radio buttons for the print layout. activate() copies the
 * stored values from AppGlobal into the controls. The save buttons, and a user's click on a radio
 * button, write back to AppGlobal and call SaveSettings. A layout click that changes the stored
 * value also runs the entry page's BitBtn1Click.
 */
#include "pages/receipts/ReceiptSettingsBox.h"
#include "core/Ui.h"
#include "core/settings/TGlobal.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/GuardedSlot.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The stored layout of each radio button rrbb1..rrbb4; any other stored value shows as rrbb4.
const char* const LayoutValues[] = {"2", "3", "4", "5"};

// Turns a stored layout into a 1-based button index. Only the first three values are compared, so
// "3" gives 2, while "5", an empty value or any unknown value all give 4.
int layoutButton(const QString& value) {
    for (int i = 0; i < 3; ++i)
        if (value == QLatin1String(LayoutValues[i])) return i + 1;
    return 4;
}

// A text the settings file cannot hold is refused where it was typed, before anything is stored.
void refuseUnstorable(QLineEdit* field) {
    if (TGlobal::canHold(field->text())) return;
    // The cursor goes back to the field that holds the text before the refusal is shown, so the
    // user sees which text was refused.
    field->setFocus();
    Ui::refuse(TGlobal::UnstorableMessage(field->text()));
}
} // namespace

ReceiptSettingsBox::ReceiptSettingsBox(EntryPage* entry, QWidget* parent) : QWidget(parent), m_entry(entry) {
    auto* boxes = new QVBoxLayout(this);
    boxes->setContentsMargins(0, 0, 0, 0);

    auto* title = new QGroupBox(QStringLiteral("票据抬头设置"), this);
    title->setObjectName("GroupBox11");
    auto* tl = new QGridLayout(title);
    // Puts a label in column 0 and an edit in column 1 of the given row of the title box, and
    // returns the edit under the object name passed in.
    auto field = [&](int row, const QString& label, const char* name) {
        tl->addWidget(new QLabel(label, title), row, 0);
        auto* e = new QLineEdit(title);
        e->setObjectName(name);
        tl->addWidget(e, row, 1);
        return e;
    };
    // A save button sits in column 2 of its row, beside the field or fields it stores.
    auto save = [&](int row, const char* name) {
        auto* b = new QPushButton(QStringLiteral("保存"), title);
        b->setObjectName(name);
        tl->addWidget(b, row, 2);
        return b;
    };
    Edit107 = field(0, QStringLiteral("票据抬头名称："), "Edit107");
    BitBtn57 = save(0, "BitBtn57");
    // The two notices share one save button, placed in row 2 beside the second notice; BitBtn71
    // stores both of them.
    Edit110 = field(1, QStringLiteral("家长须知1"), "Edit110");
    Edit111 = field(2, QStringLiteral("家长须知2"), "Edit111");
    BitBtn71 = save(2, "BitBtn71");
    boxes->addWidget(title);
    onClicked(BitBtn57, this, &ReceiptSettingsBox::BitBtn57Click);
    onClicked(BitBtn71, this, &ReceiptSettingsBox::BitBtn71Click);

    auto* paper = new QGroupBox(QStringLiteral("打印纸张设置"), this);
    paper->setObjectName("GroupBox15");
    auto* pl = new QVBoxLayout(paper);
    const char* layouts[] = {"A4二等份( 纸规格:241X140)", "A4三等份(纸规格241X93)", "A4整张纸打印(一式二份)",
                             "POS58打印纸打印(类似超市小票纸)"};
    for (int i = 0; i < 4; ++i) {
        auto* r = rrbb[i] = new QRadioButton(QString::fromUtf8(layouts[i]), paper);
        r->setObjectName(QStringLiteral("rrbb%1").arg(i + 1));
        // The first layout is selected only until activate() shows the stored one.
        r->setChecked(i == 0);
        pl->addWidget(r);
        // A click by the user, not a selection by code, saves the layout.
        onClicked(r, this, [this, i] { rrbbClick(i + 1); });
    }
    boxes->addWidget(paper);
}

void ReceiptSettingsBox::activate() {
    Edit110->setText(AppGlobal->strjxz1);
    Edit111->setText(AppGlobal->strjxz2);
    // setChecked does not emit clicked, so showing the stored layout neither saves it again nor
    // starts a new receipt.
    rrbb[layoutButton(AppGlobal->strdydx) - 1]->setChecked(true);
    Edit107->setText(AppGlobal->strbtr);
}

void ReceiptSettingsBox::BitBtn57Click() {
    refuseUnstorable(Edit107);
    AppGlobal->strbtr = Edit107->text();
    AppGlobal->SaveSettings();
    Ui::message(QStringLiteral("保存成功！"));
}

void ReceiptSettingsBox::BitBtn71Click() {
    refuseUnstorable(Edit110);
    refuseUnstorable(Edit111);
    AppGlobal->strjxz1 = Edit110->text();
    AppGlobal->strjxz2 = Edit111->text();
    AppGlobal->SaveSettings();
    Ui::message(QStringLiteral("保存成功！"));
}

void ReceiptSettingsBox::rrbbClick(int index) {
    // Indexes outside 1..4 are ignored, since LayoutValues has exactly four entries.
    if (index < 1 || index > 4) return;
    // The button that shows the stored layout is the one already selected: clicking it changes nothing.
    if (layoutButton(AppGlobal->strdydx) == index) return;
    // For example, clicking rrbb2 stores "3" and clicking rrbb4 stores "5".
    AppGlobal->strdydx = QString::fromLatin1(LayoutValues[index - 1]);
    AppGlobal->SaveSettings();
    // Runs the entry page's "新增" action, which starts a new receipt after the layout change.
    m_entry->BitBtn1Click();
}
