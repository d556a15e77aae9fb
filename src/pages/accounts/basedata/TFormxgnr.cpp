/*
 * Edits a fee item's name and unit price as two plain text fields. setItem fills them and name and
 * price read them back unchanged, so converting and checking the price is left to the caller.
 */
#include "pages/accounts/basedata/TFormxgnr.h"

#include <QLineEdit>

TFormxgnr::TFormxgnr(QWidget* owner) : BaseDataDialog("Formxgnr", QStringLiteral("修改提示"), owner) {
    Edit1 = addEdit("Edit1", QStringLiteral("内容"));
    Edit2 = addEdit("Edit2", QStringLiteral("单价"));
    addButtons(QStringLiteral("确定"), QStringLiteral("取消"));
}

void TFormxgnr::setItem(const QString& name, const QString& price) {
    Edit1->setText(name);
    Edit2->setText(price);
}

QString TFormxgnr::name() const {
    return Edit1->text();
}

QString TFormxgnr::price() const {
    return Edit2->text();
}
