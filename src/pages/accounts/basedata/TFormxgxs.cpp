/*
 * Shows and returns one student's x_dwmcb fields: name, parent, phone and QQ in edits, and sex,
 * school, grade and class in lists. setStudent puts stored values into the lists' edit text rather
 * than choosing an item, and student reads every field back as text with no checks.
 */
#include "pages/accounts/basedata/TFormxgxs.h"

#include <QComboBox>
#include <QLineEdit>

TFormxgxs::TFormxgxs(QWidget* owner) : BaseDataDialog("Formxgxs", QStringLiteral("修改提示"), owner) {
    Edit51 = addEdit("Edit51", QStringLiteral("学生姓名"));
    Edit83 = addEdit("Edit83", QStringLiteral("家长"));
    Edit89 = addEdit("Edit89", QStringLiteral("联系电话"));
    Edit91 = addEdit("Edit91", QStringLiteral("QQ号"));
    ComboBox14 = addCombo("ComboBox14", QStringLiteral("性别"));
    ComboBox14->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox15 = addCombo("ComboBox15", QStringLiteral("学校名称"));
    ComboBox16 = addCombo("ComboBox16", QStringLiteral("年级"));
    ComboBox18 = addCombo("ComboBox18", QStringLiteral("班级"));
    addButtons(QStringLiteral("确定"), QStringLiteral("取消"));
}

void TFormxgxs::setStudent(const Student& s) {
    Edit51->setText(s.dwmc);
    Edit83->setText(s.jz);
    Edit89->setText(s.lxdh);
    Edit91->setText(s.qqhm);
    ComboBox14->setEditText(s.xb);
    ComboBox15->setEditText(s.xxmc);
    ComboBox16->setEditText(s.njmc);
    ComboBox18->setEditText(s.bjmc);
}

// The braces follow Student's member order, dwmc to bjmc, so reordering the struct's members would
// swap fields silently.
TFormxgxs::Student TFormxgxs::student() const {
    return {Edit51->text(),
            Edit83->text(),
            Edit89->text(),
            Edit91->text(),
            ComboBox14->currentText(),
            ComboBox15->currentText(),
            ComboBox16->currentText(),
            ComboBox18->currentText()};
}
