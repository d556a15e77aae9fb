#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"

// "修改提示" for a student: the student panel's eight fields.
class TFormxgxs : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormxgxs(QWidget* owner);

    QLineEdit *Edit51, *Edit83, *Edit89, *Edit91;
    QComboBox *ComboBox14, *ComboBox15, *ComboBox16, *ComboBox18;
};
