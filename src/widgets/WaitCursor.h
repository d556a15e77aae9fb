#pragma once
#include <QApplication>

// The hourglass over the whole program while an action that takes more than a moment runs;
// the previous cursor comes back however the action ends, an exception included.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A modal box waits for the user's hand: it shows the normal pointer even when it comes up in
// the middle of a WaitCursor, which returns when the box has closed.
class ModalCursor {
public:
    ModalCursor() : m_covers(QApplication::overrideCursor() != nullptr) {
        if (m_covers) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ModalCursor() {
        if (m_covers) QApplication::restoreOverrideCursor();
    }
    ModalCursor(const ModalCursor&) = delete;
    ModalCursor& operator=(const ModalCursor&) = delete;

private:
    bool m_covers;
};
