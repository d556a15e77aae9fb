#include "widgets/KeyboardHabits.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The one-line text a control edits, when it is a field.
QLineEdit* fieldText(QObject* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit;
    // An editable combo takes the focus itself and hands it to its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
    return nullptr;
}
} // namespace

KeyboardHabits::KeyboardHabits(QObject* parent) : QObject(parent) {}

bool KeyboardHabits::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return pressButton(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Polish:
        // No button turns into the default by taking the focus or by being first in its dialog:
        // Enter in a field presses only the button its window made the default itself.
        if (auto* button = qobject_cast<QPushButton*>(watched)) button->setAutoDefault(false);
        break;
    case QEvent::FocusIn:
        focusIn(watched, static_cast<QFocusEvent*>(event));
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            if (auto* w = qobject_cast<QWidget*>(watched); w && !w->isWindow()) remember(w->window(), w);
        break;
    case QEvent::MouseButtonPress:
        // A click into a window behind others has already put the focus where it points; the
        // window coming to the front then is the click's doing, not code's.
        if (auto* w = qobject_cast<QWidget*>(watched); w && event->spontaneous() && !w->isActiveWindow())
            if (QWidget* clicked = w->window()->focusWidget()) remember(w->window(), clicked);
        break;
    default:
        break;
    }
    return false;
}

bool KeyboardHabits::pressButton(QObject* watched, QKeyEvent* key) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    // Held down, Enter presses once: a repeated key must not save a receipt twice.
    if (button->isEnabled() && !key->isAutoRepeat()) button->click();
    return true;
}

void KeyboardHabits::focusIn(QObject* watched, QFocusEvent* focus) {
    QLineEdit* field = fieldText(watched);
    auto* control = qobject_cast<QWidget*>(watched);
    bool byCode = false;
    switch (focus->reason()) {
    case Qt::OtherFocusReason:
        byCode = true;
        break;
    case Qt::ActiveWindowFocusReason:
        if (control) byCode = m_left.take(control->window()) != control;
        break;
    default:
        // Tab and shortcuts select by themselves; a mouse click, a closing popup keep the cursor.
        break;
    }
    // The field's own handling of this focus change leaves the selection as it finds it.
    if (field && byCode) field->selectAll();
}

void KeyboardHabits::remember(QWidget* window, QWidget* control) {
    m_left.removeIf([](const auto& entry) { return entry.value().isNull(); });
    m_left.insert(window, control);
}
