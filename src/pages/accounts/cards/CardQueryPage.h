#pragma once
#include "widgets/PageBase.h"

class PanelStatusBar;
class QGroupBox;

// TabSheet8 "听课卡查询管理": card issues by student, card number and day, with their export and
// the printed list. Its tab stays hidden; the page is reached by code only.
class CardQueryPage : public PageBase {
    Q_OBJECT
public:
    explicit CardQueryPage(QWidget* parent = nullptr);

    // "查询": the issues matching the filters, by student name.
    void BitBtn45Click();
    // "导出Exce": the listed issues into a workbook.
    void BitBtn46Click();
    // "打印": the preview of the card list of the listed issues.
    void BitBtn47Click();

private:
    bool listed() const;

    QGroupBox* GroupBox6;
    QLineEdit *Edit85, *Edit86, *Edit87, *Edit88;
    QPushButton *BitBtn43, *BitBtn44, *BitBtn45, *BitBtn46, *BitBtn47;
    // Two panels: the caption "记录数：" and the number of rows.
    PanelStatusBar* ssb1;
    DbGrid* DBGrid8;
};
