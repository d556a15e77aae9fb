#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"

// "修改提示" for a fee item: its name and unit price.
class TFormxgnr : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormxgnr(QWidget* owner);

    QLineEdit *Edit1, *Edit2;
};
