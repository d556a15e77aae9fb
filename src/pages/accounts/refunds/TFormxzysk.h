#pragma once
#include "core/data/RowsAsRead.h"

#include <QDialog>

class QComboBox;
class Query;
class QLineEdit;
class QPushButton;
class Report;

// "编辑退款管理": one refund, new or loaded from the refund list, with its voucher.
class TFormxzysk : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzysk(QWidget* owner);
    ~TFormxzysk() override;

    // Clears the dialog for a new refund and draws the next refund number.
    void iniClick();
    // The stored refund at the list's cursor, loaded for change: the save then changes that refund,
    // if it is still as the list showed it.
    void loadForChange(const Query* refunds);
    // The student lookup beside 姓名.
    void BitBtn5Click();
    // "保存": a refund opened for change is changed; any other is added under the next free number,
    // drawn as it is stored.
    void BitBtn6Click();
    // "打印预览": the voucher of the fields as they stand; nothing is saved.
    void BitBtn2Click();
    // "退款单设计".
    void BitBtn8Click();

private:
    QLineEdit *edjh, *Edit1, *Edit2, *Edit9, *Edit8, *Edit10;
    QComboBox* ComboBox5;
    QPushButton *BitBtn5, *BitBtn4, *BitBtn1, *BitBtn2, *BitBtn6, *BitBtn7, *BitBtn8, *ini;
    Report* RMsdg;
    // Set by the page for a stored refund loaded for change; the save then changes that refund.
    bool forChange = false;
    // The refund as the list showed it when it was loaded for change.
    RowsAsRead refundAsRead;
};

// The dialog while it runs.
extern TFormxzysk* Formxzysk;
