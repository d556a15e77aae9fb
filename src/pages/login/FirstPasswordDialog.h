#pragma once
#include <QDialog>

class QLineEdit;

// Asked at the first start: the password of the administrator "086".
class FirstPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstPasswordDialog(QWidget* parent = nullptr);
    // True while the administrator of the database file has no password yet.
    static bool needed();
    // Shows the dialog until a password is set; false when the user gives up.
    static bool run();
    void okClick();

private:
    QLineEdit* Edit1;
    QLineEdit* Edit2;
};
