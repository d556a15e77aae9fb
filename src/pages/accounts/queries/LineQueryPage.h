#pragma once
#include "widgets/PageBase.h"

class QLabel;
class PanelStatusBar;

// TabSheet5 "单据明细查询": receipt lines by student, receipt number, dates, grade, class, payment
// method and semester, with the sums of their amounts and quantities.
class LineQueryPage : public PageBase {
    Q_OBJECT
public:
    explicit LineQueryPage(QWidget* parent = nullptr);
    // The last 30 days.
    void setDefaults() override { setRecentDays(Edit76, Edit77, 30); }

    // "查询": the lines and their two sums.
    void BitBtn27Click();
    // "导出Excel": the grid without its row-number column.
    void BitBtn28Click();
    // "返回": closes the main window.
    void BitBtn29Click();

private:
    QLineEdit *Edit75, *Edit54, *Edit76, *Edit77;
    QComboBox *ComboBox21, *ComboBox22, *ComboBox26, *cbxqcx;
    // Document type, hidden; every query sets it to "出库单".
    QComboBox* ComboBox6;
    QPushButton *BitBtn27, *BitBtn28, *BitBtn29, *BitBtn31, *BitBtn32;
    QLabel* Label108;
    DbGrid* DBGrid5;
    // Panels: "总金额：", the sum of the amounts, "总数量：", the sum of the quantities.
    PanelStatusBar* sb2;
};
