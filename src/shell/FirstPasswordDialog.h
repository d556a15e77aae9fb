#pragma once
#include <QDialog>

class QLineEdit;

// Asked once, when the database has just been created: the password of the administrator "086".
class FirstPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstPasswordDialog(QWidget* parent = nullptr);
    // Shows the dialog until a password is set; false when the user gives up.
    static bool run();
    void okClick();

    QLineEdit* Edit1;
    QLineEdit* Edit2;
};
