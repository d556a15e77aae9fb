#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

// What the desktop does without being asked, for every window and dialog of the program at once:
// - Enter (also on the keypad) on a push button presses it, as Space does. Enter in a field
//   presses only a button its window made the default (setDefault): no button becomes one by
//   being first or by having had the focus, so autoDefault is off for every push button.
// - A one-line field (also an editable combo) that receives the focus from code has its whole
//   text selected, as Tab gives it, so what is typed replaces the old value. A mouse click
//   keeps placing the cursor, and a window that comes back to the front keeps its field as it was.
class KeyboardHabits : public QObject {
    Q_OBJECT
public:
    explicit KeyboardHabits(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressButton(QObject* watched, QKeyEvent* key);
    void focusIn(QObject* watched, QFocusEvent* focus);
    void remember(QWidget* window, QWidget* control);

    // For each window not in front: the control that had the focus when the user last left it.
    // Coming back to that control is no move; reaching any other one is a move made by code
    // (a picker, a refusal) while a dialog or message box was in front.
    QHash<const QWidget*, QPointer<QWidget>> m_left;
};
