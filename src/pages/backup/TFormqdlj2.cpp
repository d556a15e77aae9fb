/*
 * Chooser for the automatic backup folder: 确定&Y refuses a folder the settings cannot store, then
 * saves the opened folder as strautopath and closes.
 */
#include "pages/backup/TFormqdlj2.h"
#include "core/settings/TGlobal.h"

#include <QLabel>
#include <QLineEdit>

TFormqdlj2::TFormqdlj2(QWidget* parent)
    : FolderChooser(QStringLiteral("自动备份路径选择"), QStringLiteral("软件提示"), parent) {
    setObjectName("Formqdlj2");
    addHint(QStringLiteral("提示：双击左上边的列表可以选择备份路径！"))->setObjectName("Label1");
}

void TFormqdlj2::BitBtn2Click() {
    TGlobal::RefuseUnstorable(folder());
    AppGlobal->strautopath = folder();
    AppGlobal->SaveSettings({&TGlobal::strautopath});
    accept();
}
