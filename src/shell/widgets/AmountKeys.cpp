/*
 * Installs an event filter on a line edit that keeps out anything an amount is not typed with. A
 * key press whose text holds any character other than an ASCII digit, '-', '.' or backspace is
 * swallowed, except for six keys let through by key code. Text committed by an input method is
 * stripped of such characters rather than refused. The filter is parented to the edit, so it is
 * deleted with it.
 */
#include "AmountKeys.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// A full-width digit is none of them.
bool amountCharacter(QChar c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

class AmountKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            auto* ime = static_cast<QInputMethodEvent*>(event);
            QString kept;
            for (const QChar c : ime->commitString())
                if (amountCharacter(c)) kept += c;
            // The commit is rewritten only when something was removed, and keeps its replacement
            // range; a commit with nothing allowed in it inserts nothing.
            if (kept != ime->commitString())
                ime->setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            return false;
        }
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The platform gives some of these a control character as text; they still pass.
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return false;
        default:
            break;
        }
        // A key with empty text, such as an arrow, skips the loop and passes.
        for (const QChar c : key->text())
            if (!amountCharacter(c) && c != '\b') return true;
        return false;
    }
};
} // namespace

void AcceptAmountKeysOnly(QLineEdit* edit) {
    edit->installEventFilter(new AmountKeyFilter(edit));
}
