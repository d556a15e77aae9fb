#pragma once
#include <QDialog>

class QGroupBox;
class QInputMethodEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "数据备份与恢复": manual backup into a folder, restore from a chosen file, and the folder of the
// automatic backup on close.
class TFormxtbf : public QDialog {
    Q_OBJECT
public:
    explicit TFormxtbf(QWidget* parent = nullptr);

    void FormShow();
    void RadioButton1Click(); // "备份到系统默认路径"
    void RadioButton2Click(); // "备份到指定路径"
    void rb3Click();          // "数据恢复时需选择的源数据路径"
    void BitBtn1Click();      // "备份"
    void BitBtn2Click();      // "恢复"
    void BitBtn4Click();      // "...": the backup folder chooser
    void BitBtn5Click();      // "...": the file to restore from
    void BitBtn151Click();    // "选择备份目录": the automatic-backup folder chooser

    void done(int result) override; // FormClose runs on every way out, and may keep it open

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False when the dialog must stay open.
    bool FormClose();
    bool Edit1KeyPress(QKeyEvent* event);
    bool Edit1InputMethod(QInputMethodEvent* event);
    static QString defaultFolder();

    QRadioButton *RadioButton1, *RadioButton2, *rb3;
    QLabel* Label1;
    QLineEdit *Edit1, *Edit2, *Edit213;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn151;
    QGroupBox* GroupBox44;
};

// The open backup dialog.
extern TFormxtbf* Formxtbf;
