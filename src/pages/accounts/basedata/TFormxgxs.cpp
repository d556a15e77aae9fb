#include "pages/accounts/basedata/TFormxgxs.h"

#include <QComboBox>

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
