#pragma once
#include <QDialog>

class DbGrid;
class QLineEdit;
class QPushButton;

// "摘要信息查询": the stored summary phrases on dbhouse->qzy, as the lookup left them. The caller
// reads the chosen phrase at qzy's cursor after a Yes.
class TFormdczyxx : public QDialog {
    Q_OBJECT
public:
    static constexpr int Yes = 6;
    static constexpr int No = 7;

    explicit TFormdczyxx(QWidget* owner);
    ~TFormdczyxx() override;

    void FormShow();
    // "查询": phrases that hold the search text anywhere.
    void spSkinButton1Click();
    // "删除": the phrase at the cursor, without asking.
    void BitBtn3Click();
    // Double click or Enter in the list: "选择", when there is a row to choose.
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Edit1;
    QPushButton *spSkinButton1, *BitBtn1, *BitBtn2, *BitBtn3;
    DbGrid* DBGrid1;
};

// The picker while it runs.
extern TFormdczyxx* Formdczyxx;
