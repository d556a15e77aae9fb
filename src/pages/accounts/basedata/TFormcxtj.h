#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"

// "查询条件" of the student list.
class TFormcxtj : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormcxtj(QWidget* owner);
    // Fills the grade and class lists from the dictionary, as they stand at this opening.
    void FormShow();

    // What the user asked for: part of a name or its initials, a phone number, grade and class.
    struct Filter {
        QString nameOrInitials, phone, grade, className;
    };
    Filter filter() const;

private:
    QLineEdit *Edit1, *Edit2;
    QComboBox *ComboBox16, *ComboBox18;
};
