#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"

// "修改提示" for a fee item: its name and unit price.
class TFormxgnr : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormxgnr(QWidget* owner);

    // The fee item's name (gg) and unit price (dj) as text.
    void setItem(const QString& name, const QString& price);
    QString name() const;
    QString price() const;

private:
    QLineEdit *Edit1, *Edit2;
};
