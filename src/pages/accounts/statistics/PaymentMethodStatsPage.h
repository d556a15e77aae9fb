#pragma once
#include "widgets/PageBase.h"

class DateButton;
class PanelStatusBar;

// TabSheet12 "收款方式金额统计": what the payments of a date range brought in per payment method,
// and in all.
class PaymentMethodStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit PaymentMethodStatsPage(QWidget* parent = nullptr);
    // The last 30 days.
    void setDefaults() override { setRecentDays(Edit114, Edit115, 30); }

    // "查询": the sums per payment method and the grand total.
    void BitBtn74Click();
    // "导出Excel".
    void BitBtn75Click();
    // The ">>>" buttons of the two dates.
    void BitBtn76Click();
    void BitBtn77Click();

private:
    DateButton *m_fromButton, *m_toButton;

    QLineEdit *Edit114, *Edit115;
    QPushButton *BitBtn74, *BitBtn75, *BitBtn76, *BitBtn77;
    DbGrid* DBGrid15;
    PanelStatusBar* sbsk;
};
