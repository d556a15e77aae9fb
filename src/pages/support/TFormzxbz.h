#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "在线技术支持": the product's name, how to reach support, and the "自动升级" animation.
class TFormzxbz : public QDialog {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget* parent = nullptr);

    void BitBtn6Click(); // 自动升级

    // One pause of the animation; it blocks the window, which repaints only between the steps.
    // Replaceable so that a test can watch the steps without waiting.
    static void (*Pause)(int ms);

private:
    QLabel* Label7;
    QLabel* Label17;
    QLineEdit* Edit1;
    QPushButton* BitBtn6;
    QPushButton* BitBtn3;
    QProgressBar* pg1;
};
