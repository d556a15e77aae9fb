#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The permission gate: passes when a line of the list is "所有" or the name itself, whole and exact.
bool PermissionListAllows(const QStringList& lines, const QString& name);
// Where the logged-in operator's list is read at each check; none installed reads as an empty list.
void InstallPermissionList(std::function<QStringList()> list);
// Checks the logged-in operator's list; refuses with "您没有此权限！" otherwise.
void CheckPermission(const QString& name);
// The administrator gate of the operator actions: refuses unless the operator is "086".
void CheckAdministrator();
