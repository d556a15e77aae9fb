/*
 * Declares the permission dialog, which owns its PermissionBoxes through a unique pointer.
 */
#pragma once
#include "pages/accounts/basedata/BaseDataDialog.h"
#include "pages/accounts/basedata/PermissionBoxes.h"

#include <memory>

class QGroupBox;

// "修改权限": an operator's permissions as boxes.
class TFormxgqx : public BaseDataDialog {
    Q_OBJECT
public:
    explicit TFormxgqx(QWidget* owner);
    ~TFormxgqx() override;

    // The constructor always creates the boxes, so this reference is valid while the dialog lives.
    PermissionBoxes& permissions() { return *m_permissions; }

private:
    std::unique_ptr<PermissionBoxes> m_permissions;

    QGroupBox* GroupBox11;
};
