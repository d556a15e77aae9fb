#pragma once
#include <QDialog>

class DateButton;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "清除数据": deletes the receipts, receipt lines and payments of a date range.
class TFormqcsj : public QDialog {
    Q_OBJECT
public:
    explicit TFormqcsj(QWidget* parent = nullptr);

    void FormShow();
    void BitBtn1Click(); // 确定

private:
    QLineEdit *Edit1, *Edit2;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    DateButton *date1, *date2;
    QProgressBar* pg1;
};
