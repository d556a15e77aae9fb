#pragma once
#include "widgets/PageBase.h"

class PanelStatusBar;

// TabSheet14 "退款管理": the stored refunds, filtered by student name and date, with their
// count and sum; refunds are added, changed and deleted through TFormxzysk.
class RefundPage : public PageBase {
    Q_OBJECT
public:
    explicit RefundPage(QWidget* parent = nullptr);
    // The last 30 days.
    void setDefaults() override { setRecentDays(Edit121, Edit122, 30); }

    // "查询"; also pressed whenever the user shows the page.
    void BitBtn92Click();
    void activate() override { BitBtn92Click(); }
    // "新增": only an operator holding "所有" passes its token.
    void BitBtn93Click();
    // "修改": the refund at the list's cursor.
    void BitBtn94Click();
    // "删除": the refund at the list's cursor, after a question.
    void BitBtn95Click();
    // "导出Excel".
    void BitBtn96Click();

private:
    QLineEdit *Edit118, *Edit121, *Edit122;
    QPushButton *BitBtn97, *BitBtn98, *BitBtn92, *BitBtn93, *BitBtn94, *BitBtn95, *BitBtn96;
    DbGrid* DBGrid17;
    PanelStatusBar* ssbb9;
};
