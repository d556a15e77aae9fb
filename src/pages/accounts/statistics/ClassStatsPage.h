#pragma once
#include "widgets/PageBase.h"

// TabSheet10 "年级班级收费统计": the line amounts of a date range per grade and class.
class ClassStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit ClassStatsPage(QWidget* parent = nullptr);

    // Shown by the user: the last 60 days.
    void activate() override { setRecentDays(Edit92, Edit109, 60); }

    // "统计": the sums per grade and class.
    void BitBtn62Click();
    // "导出Excel": every column of the grid.
    void BitBtn63Click();

private:
    QLineEdit *Edit92, *Edit109;
    QPushButton *BitBtn62, *BitBtn63, *BitBtn64, *BitBtn65;
    DbGrid* DBGrid11;
};
