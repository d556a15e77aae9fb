#pragma once
#include "widgets/PageBase.h"

class QLabel;
class QProgressBar;
class PanelStatusBar;

// TabSheet13 "按收费项目统计": the line amounts of a date range per fee item, grade and class, each
// beside the head count of its grade and class, written into the work table x_xmtjb and shown
// from there.
class ItemStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit ItemStatsPage(QWidget* parent = nullptr);
    // The last 30 days.
    void setDefaults() override { setRecentDays(Edit116, Edit117, 30); }
    // Fills the item list with "所有" and every fee item by name, as they stand now (at start-up
    // and after each change of the fee items).
    void refillItems();

    // "统计": refills x_xmtjb, all or nothing, and shows it with its totals.
    void BitBtn82Click();
    // "导出Excel": the grid without its row-number column.
    void BitBtn88Click();

private:
    void refillWorkTable(const QDate& from, const QDate& to);

    QLineEdit *Edit116, *Edit117;
    // "所有" and every fee item; filled at start-up and again by the fee-item list.
    QComboBox* cbmc;
    QComboBox *ComboBox27, *ComboBox28;
    QLabel* Label115;
    QProgressBar* pgxm;
    QPushButton *BitBtn82, *BitBtn88, *BitBtn89, *BitBtn90;
    DbGrid* DBGrid16;
    // Panels: "合计数量", the sum of the head counts, "合计金额", the sum of the amounts.
    PanelStatusBar* sbxm;
};
