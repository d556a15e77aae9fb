#pragma once
#include "widgets/PageBase.h"

class DateButton;
class PanelStatusBar;
class QLabel;

// TabSheet11 "财务对账查询": the first payments of receipts and the later repayments of a date
// range, each in its own grid with its sum and count, and what both took in together.
class ReconciliationPage : public PageBase {
    Q_OBJECT
public:
    explicit ReconciliationPage(QWidget* parent = nullptr);
    // Today alone.
    void setDefaults() override;

    // "查询": both lists, their sums and counts, the grand total.
    void BitBtn85Click();
    // "导出实收": the first payments, without the row-number column.
    void BitBtn86Click();
    // "导出补交": the repayments.
    void BitBtn87Click();
    // The ">>>" buttons of the two dates.
    void BitBtn83Click();
    void BitBtn84Click();

private:
    // Lists the payments of one kind on `list` with the page's filters; their sum and count go
    // to the status bar.
    void listPayments(Query* list, const QString& kind, PanelStatusBar* bar, const QDate& from,
                      const QDate& to);

    DateButton *m_fromButton, *m_toButton;

    QLineEdit *Edit112, *Edit113;
    QComboBox *ComboBox30, *ComboBox32, *ComboBox31;
    QPushButton *BitBtn83, *BitBtn84, *BitBtn85, *BitBtn86, *BitBtn87;
    QLabel *Label98, *Label99;
    DbGrid *DBGrid12, *DBGrid14;
    PanelStatusBar *zsb1, *zsb2;
};
