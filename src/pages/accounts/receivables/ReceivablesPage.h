#pragma once
#include "widgets/PageBase.h"

class MakeUpEntry;
struct MakeUpAmounts;
class QLabel;
class PanelStatusBar;

// TabSheet9 "应收款管理": receipts with what is still owed on them, the payments of the receipt
// clicked last, later payments through TFormxzhk with their make-up receipts, and payment deletes.
class ReceivablesPage : public PageBase {
    Q_OBJECT
public:
    // entry: the page a make-up receipt is reloaded into and printed from.
    explicit ReceivablesPage(MakeUpEntry* entry, QWidget* parent = nullptr);

    // The receivable (its iid) the list comes back to after the repayment dialog; a click on a
    // row sets it.
    int selectedIid() const { return m_selectedIid; }
    void setSelectedIid(int iid) { m_selectedIid = iid; }

    // Shown by the user: the last 60 days.
    void activate() override { setRecentDays(Edit105, Edit106, 60); }

    // "查询": the receivables, their totals and the payments of the first one.
    void BitBtn51Click();
    // A click on a receivable shows its payments.
    void DBGrid10CellClick();
    // "新增应收款": the repayment dialog for the receivable at the list's cursor.
    void BitBtn54Click();
    // "删除应收款": the payment at the cursor, reversed on its receipt.
    void BitBtn58Click();
    // "导出Excel" of the receivables, "导出" of the payments.
    void BitBtn52Click();
    void BitBtn59Click();
    // Hidden: the make-up receipt of the receivable at the list's cursor, without amounts.
    void BitBtn60Click();
    // The repayment dialog's make-up receipt of the receivable at the list's cursor, the whole
    // road in one place: reloaded into the entry page while this page stays in front, printed
    // with the payment's amounts and day, then the entry page holds a new receipt. A refusal or
    // error of a step ends the road there and reaches the caller.
    void printMakeUp(const MakeUpAmounts& makeUp);

private:
    void showPayments(const QString& djh);
    // Reopens the receivables list with its statement and puts the cursor on m_selectedIid's row.
    void reopenAtSelected();

    MakeUpEntry* m_entry;

    QPushButton *BitBtn55, *BitBtn56, *BitBtn51, *BitBtn52, *BitBtn53, *BitBtn60, *BitBtn54, *BitBtn58,
        *BitBtn59;

    QLineEdit *Edit103, *Edit104, *Edit105, *Edit106;
    QRadioButton *rrball, *rrbyf, *rrbwf;
    QLabel* Label110;
    DbGrid *DBGrid10, *DBGrid13;
    PanelStatusBar* ssbb1;
    // The receivable clicked last; the list comes back to it after the repayment dialog.
    int m_selectedIid = 0;
};

// Moves amount from what the receipt djh owes to what it received, each stored to the cent; runs
// inside the caller's transaction. False when the receipt is not stored. owed, when given, receives
// the amount the receipt owes afterwards.
bool MovePaymentOnReceipt(const QString& djh, double amount, double* owed = nullptr);
