#pragma once
#include <QObject>

class QLineEdit;
class QPushButton;
class QWidget;

// The ">>>" button of a date field: opens TBrDateForm and writes the picked day as yyyy-MM-dd.
// With showOnFocus the button shows only while the field or the button has the focus.
// After a pick the focus moves to focusAfter when given.
class DateButton : public QObject {
    Q_OBJECT
public:
    DateButton(QLineEdit* edit, QPushButton* button, QWidget* focusAfter = nullptr, bool showOnFocus = true);
    // The button's press: runs the picker (also callable by code).
    void click();

private:
    QLineEdit* m_edit;
    QPushButton* m_button;
    QWidget* m_focusAfter;
    bool m_showOnFocus;
};
