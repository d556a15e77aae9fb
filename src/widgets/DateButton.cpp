/*
 * Wires a date field's picker button. An event filter on the field and the button ties the
 * button's visibility to focus when showOnFocus is set. click runs a modal TBrDateForm, writes the
 * formatted date into the field and moves the focus on. The object's parent is the button, so it
 * is deleted along with the button.
 */
#include "widgets/DateButton.h"
#include "core/Ui.h"
#include "core/text/Numbers.h"
#include "widgets/GuardedSlot.h"
#include "widgets/TBrDateForm.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

DateButton::DateButton(QLineEdit* edit, QPushButton* button, QWidget* focusAfter, bool showOnFocus)
    : QObject(button), m_edit(edit), m_button(button), m_focusAfter(focusAfter), m_showOnFocus(showOnFocus) {
    if (m_showOnFocus) {
        m_button->setVisible(false);
        m_edit->installEventFilter(this);
        m_button->installEventFilter(this);
    }
    onClicked(m_button, this, &DateButton::click);
}

bool DateButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusIn) {
        m_button->setVisible(true);
    } else if (event->type() == QEvent::FocusOut) {
        // Focus has already moved on when the old owner hears of it.
        const bool toButton = QApplication::focusWidget() == m_button;
        // Tabbing from the field to the button keeps the button shown. The button losing the focus
        // hides it only after setHideWhenButtonLosesFocus(true).
        if ((watched == m_edit && !toButton) || (watched == m_button && m_hideOnButtonFocusOut))
            m_button->setVisible(false);
    }
    // No event is consumed here, so the field and the button still handle their own focus changes.
    return QObject::eventFilter(watched, event);
}

void DateButton::click() {
    std::unique_ptr<TBrDateForm> picker(new TBrDateForm(m_button->window()));
    // Whatever ends the run, the picker goes and the button hides.
    struct HideButton {
        DateButton* self;
        ~HideButton() {
            // hideButton is declared after picker, so at scope exit its destructor runs first: the
            // button hides before the picker is deleted.
            if (self->m_showOnFocus && self->m_hideAfterPicker) self->m_button->setVisible(false);
        }
    } hideButton{this};

    // Cancelling leaves the field untouched, and the early return still hides the button through
    // hideButton.
    if (Ui::execDialog(picker.get()) != QDialog::Accepted) return;
    m_edit->setText(Numbers::formatDate(picker->PickedDate()));
    if (m_focusAfter) m_focusAfter->setFocus();
}
