#include "pages/accounts/basedata/TFormxgnr.h"

TFormxgnr::TFormxgnr(QWidget* owner) : BaseDataDialog("Formxgnr", QStringLiteral("修改提示"), owner) {
    Edit1 = addEdit("Edit1", QStringLiteral("内容"));
    Edit2 = addEdit("Edit2", QStringLiteral("单价"));
    addButtons(QStringLiteral("确定"), QStringLiteral("取消"));
}
