/*
 * Keeps one installed supplier of the operator's permission lines and calls it on every check, so
 * a changed list counts at once; with none installed the list is empty and every check refuses.
 */
#include "pages/login/Permissions.h"
#include "core/Ui.h"
#include "core/data/Tdbhouse.h"

namespace {
std::function<QStringList()> permissionList;
// A globals reset drops the supplier.
const GlobalsReset resetPermissionList([] { permissionList = nullptr; });
} // namespace

void InstallPermissionList(std::function<QStringList()> list) {
    permissionList = std::move(list);
}

bool PermissionListAllows(const QStringList& lines, const QString& name) {
    for (const QString& line : lines)
        if (line == QStringLiteral("所有") || line == name) return true;
    return false;
}

void CheckPermission(const QString& name) {
    QStringList lines;
    if (permissionList) lines = permissionList();
    if (!PermissionListAllows(lines, name)) Ui::refuse(QStringLiteral("您没有此权限！"));
}

void CheckAdministrator() {
    if (CurrentOperator.toUpper() != QStringLiteral("086"))
        Ui::refuse(QStringLiteral("您不是086操作员不能没有此功能"));
}
