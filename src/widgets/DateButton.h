#pragma once
#include <QObject>

class QLineEdit;
class QPushButton;
class QWidget;

// The ">>>" button of a date field: opens TBrDateForm and writes the picked day as yyyy-MM-dd.
// With showOnFocus the button shows when the field gets the focus and hides when the focus moves
// anywhere but to the button, and again after every run of the picker (unless told otherwise);
// without it the button stays visible. After a pick the focus moves to focusAfter when given.
class DateButton : public QObject {
    Q_OBJECT
public:
    DateButton(QLineEdit* edit, QPushButton* button, QWidget* focusAfter = nullptr, bool showOnFocus = true);
    // The button's press: runs the picker (also callable by code). Errors pass on to the caller
    // after the picker is freed and the button hidden.
    void click();
    // For fields whose button also hides as soon as the button itself loses the focus.
    void setHideWhenButtonLosesFocus(bool hide) { m_hideOnButtonFocusOut = hide; }
    // For buttons that stay shown after their picker, until their field is entered and left again.
    void setHideAfterPicker(bool hide) { m_hideAfterPicker = hide; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QPushButton* m_button;
    QWidget* m_focusAfter;
    bool m_showOnFocus;
    bool m_hideOnButtonFocusOut = false;
    bool m_hideAfterPicker = true;
};
