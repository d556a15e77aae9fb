#pragma once
#include "core/data/RowsAsRead.h"

#include <QDialog>

class MakeUpEntry;
class Query;
class QComboBox;
class QLineEdit;
class QPushButton;
class ReceivablesPage;

// "还款管理": a later payment on the receipt at the receivables list's cursor, stored with a
// make-up receipt ("补缴单") printed on the current paper layout.
class TFormxzhk : public QDialog {
    Q_OBJECT
public:
    // Runs over the receivables page's window; the entry page fills the empty amounts before a save.
    TFormxzhk(ReceivablesPage* receivables, MakeUpEntry* entry);
    ~TFormxzhk() override;

    // The receivable at the list's cursor as the dialog shows it, with what the repayment number
    // would be now and today's date; the payment's own fields empty.
    void showReceivable(const Query* receivables);
    // Fills the payment methods, "现金" chosen.
    void FormShow();
    // "保存并打印": stores the payment and its receipt's new amounts, then prints the make-up
    // receipt. Once the payment is stored, pressing it again only prints.
    void BitBtn2Click();
    // "补缴单打印预览": the make-up receipt of the payment as typed.
    void BitBtn5Click();
    // True once this dialog's payment is stored.
    bool paymentStored() const { return m_stored; }

private:
    void storePayment();
    ReceivablesPage* m_receivables;
    MakeUpEntry* m_entry;
    bool m_stored = false;
    // What the receipt owed as stored right after the payment.
    QString m_remaining;

    QLineEdit *Edit1, *Edit2, *Edit12, *Edit4, *Edit5, *Edit11, *Edit6, *Edit9, *Edit8, *Edit10, *Edit3,
        *Edit7;

    QComboBox* ComboBox25;
    QPushButton *BitBtn4, *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn5;
    // The receipt and its student as the list showed them when the dialog was filled.
    RowsAsRead receiptAsRead;
};

// The dialog while it runs.
extern TFormxzhk* Formxzhk;
