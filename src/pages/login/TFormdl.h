#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "用户登陆": the operator logs in with a user number and a password.
class TFormdl : public QDialog {
    Q_OBJECT
public:
    explicit TFormdl(QWidget* parent = nullptr);

    // Opens the connection, lists the operators, then runs the dialog modally.
    // True after a successful login; false when the program is to end.
    bool run();
    // False (after "data error") when the database cannot be opened.
    bool FormShow();
    void BitBtn1Click(); // "确定"
    void BitBtn2Click(); // "退出"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override {} // no close box, no Escape: only 确定 or 退出 leave

private:
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

extern TFormdl* Formdl;
