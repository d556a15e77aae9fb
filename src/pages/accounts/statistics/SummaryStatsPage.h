#pragma once
#include "widgets/PageBase.h"

class QLabel;

// TabSheet6 "数据汇总统计": quantity and amount per fee item, model (型号) and unit over a date
// range, optionally of one grade and one class.
class SummaryStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit SummaryStatsPage(QWidget* parent = nullptr);
    // The last 30 days.
    void setDefaults() override { setRecentDays(Edit80, Edit81, 30); }

    // "查询": the summary by item.
    void BitBtn30Click();
    // "导出Excel": every column of the grid.
    void BitBtn33Click();

private:
    QLineEdit *Edit80, *Edit81;
    QComboBox *ComboBox23, *ComboBox24;
    // Document type, hidden; every run sets it to "出库单".
    QComboBox* ComboBox7;
    QPushButton *BitBtn30, *BitBtn33, *BitBtn35, *BitBtn36;
    QLabel* Label109;
    DbGrid* DBGrid6;
};
