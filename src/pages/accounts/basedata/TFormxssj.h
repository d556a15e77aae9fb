#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"

class QGroupBox;

// "学生升级提示": the grade and class the students are in, and the ones they move to.
class TFormxssj : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormxssj(QWidget* owner);
    // Fills the four lists from the dictionary, as they stand at this opening.
    void FormShow();

    // The grade and class the students are in, and the ones they move to, as chosen.
    struct Promotion {
        QString fromGrade, fromClass, toGrade, toClass;
    };
    Promotion promotion() const;

private:
    QGroupBox *GroupBox1, *GroupBox2;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4;
};
