/*
 * Filters one line edit's typing. A key press that would type a refused character is dropped
 * whole. An input method's committed text is cut down to its allowed characters before the field
 * sees it. The filter is a child of the field, so it is destroyed with it.
 */
#include "widgets/TypedCharacterFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

TypedCharacterFilter::TypedCharacterFilter(QLineEdit* field, std::function<bool(QChar)> allowed)
    : QObject(field), m_allowed(std::move(allowed)) {
    field->installEventFilter(this);
}

bool TypedCharacterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts and control characters are commands, not text.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        for (const QChar c : key->text())
            if (c.category() != QChar::Other_Control && !m_allowed(c)) return true;
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* ime = static_cast<QInputMethodEvent*>(event);
        QString kept;
        for (const QChar c : ime->commitString())
            if (m_allowed(c)) kept += c;
        // Rewritten only when something was dropped, with the same replacement range. The event
        // still goes on to the field even when every character was refused.
        if (kept != ime->commitString())
            ime->setCommitString(kept, ime->replacementStart(), ime->replacementLength());
        return false;
    }
    return QObject::eventFilter(watched, event);
}
