#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"

// "修改提示" for a student: the student panel's eight fields.
class TFormxgxs : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormxgxs(QWidget* owner);

    // The student as the dialog shows and returns it, by the columns of x_dwmcb.
    struct Student {
        QString dwmc, jz, lxdh, qqhm, xb, xxmc, njmc, bjmc;
    };
    void setStudent(const Student& s);
    Student student() const;

private:
    QLineEdit *Edit51, *Edit83, *Edit89, *Edit91;
    QComboBox *ComboBox14, *ComboBox15, *ComboBox16, *ComboBox18;
};
