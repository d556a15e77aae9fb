/*
 * A folder chooser whose confirm button simply accepts the dialog.
 */
#include "pages/backup/Tqdljfm.h"

Tqdljfm::Tqdljfm(QWidget* parent)
    : FolderChooser(QStringLiteral("确定路径"), QStringLiteral("澜禾软件提示"), parent) {
    setObjectName("qdljfm");
}

void Tqdljfm::BitBtn2Click() {
    accept();
}
