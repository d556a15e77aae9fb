/*
 * Builds the base-data page's small dialogs row by row on a single grid layout. addEdit and
 * addCombo each put a label in column 0 and a field in column 1 on the next free row. addWidgetRow
 * spans both columns, and addButtons ends the form with a right-aligned Yes/No pair. Subclasses
 * call these in display order, because each row goes below the rows added before it.
 */
#include "pages/accounts/basedata/BaseDataDialog.h"
#include "widgets/DialogButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

BaseDataDialog::BaseDataDialog(const QString& name, const QString& caption, QWidget* owner)
    : QDialog(owner), m_grid(new QGridLayout(this)) {
    setObjectName(name);
    setWindowTitle(caption);
}

QLineEdit* BaseDataDialog::addEdit(const QString& name, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(label, this), row, 0);
    m_grid->addWidget(edit, row, 1);
    return edit;
}

QComboBox* BaseDataDialog::addCombo(const QString& name, const QString& label, int rows) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text stays in the edit field but is never added to the list itself.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(rows);
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(label, this), row, 0);
    m_grid->addWidget(combo, row, 1);
    return combo;
}

void BaseDataDialog::addWidgetRow(QWidget* widget) {
    // Spans both columns so a wide widget, such as a checkbox group, lines up under label and
    // field alike.
    m_grid->addWidget(widget, m_grid->rowCount(), 0, 1, 2);
}

void BaseDataDialog::addButtons(const QString& yesCaption, const QString& noCaption) {
    // Neither is a default button: Enter in a field closes nothing.
    BitBtn1 = dialogButton("BitBtn1", yesCaption, this);
    BitBtn2 = dialogButton("BitBtn2", noCaption, this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    m_grid->addLayout(row, m_grid->rowCount(), 0, 1, 2);
    // done() sets the result code that Ui::execDialog returns to the caller, Accepted for the
    // first button and Rejected for the second.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}
