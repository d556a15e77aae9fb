#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "登录密码修改": changes the password of the operator on the operator grid's current row.
class TFormmmxg : public QDialog {
    Q_OBJECT
public:
    explicit TFormmmxg(QWidget* parent = nullptr);
    void BitBtn1Click(); // "确定"

private:
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

extern TFormmmxg* Formmmxg;
