/*
 * Puts the seven permission boxes inside the group 操作员权限范围, above 确定 and 返回. Callers reach them
 * through permissions().
 */
#include "pages/accounts/basedata/TFormxgqx.h"

#include <QGroupBox>

TFormxgqx::TFormxgqx(QWidget* owner) : BaseDataDialog("Formxgqx", QStringLiteral("修改权限"), owner) {
    GroupBox11 = new QGroupBox(QStringLiteral("操作员权限范围"), this);
    GroupBox11->setObjectName("GroupBox11");
    m_permissions = std::make_unique<PermissionBoxes>(GroupBox11);
    addWidgetRow(GroupBox11);
    addButtons(QStringLiteral("确定"), QStringLiteral("返回"));
}

TFormxgqx::~TFormxgqx() = default;
