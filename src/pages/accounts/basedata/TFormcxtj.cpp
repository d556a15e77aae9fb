/*
 * Builds the student list's search dialog from two edits and two lists. FormShow refills the lists
 * from x_fzb each time it runs, and filter returns whatever is typed or chosen as a Filter,
 * without any checks.
 */
#include "pages/accounts/basedata/TFormcxtj.h"
#include "widgets/ComboFill.h"

#include <QComboBox>
#include <QLineEdit>

TFormcxtj::TFormcxtj(QWidget* owner) : BaseDataDialog("Formcxtj", QStringLiteral("查询条件"), owner) {
    Edit1 = addEdit("Edit1", QStringLiteral("学生姓名或助记符"));
    Edit2 = addEdit("Edit2", QStringLiteral("联系电话"));
    ComboBox16 = addCombo("ComboBox16", QStringLiteral("年级"));
    ComboBox18 = addCombo("ComboBox18", QStringLiteral("班级"), 22);
    addButtons(QStringLiteral("确定"), QStringLiteral("返回"));
}

void TFormcxtj::FormShow() {
    // One query serves both lists, run once with 年级 and once with 班级.
    const QString sql = QStringLiteral("select * from x_fzb where bz= :bz  order by bz,nr ");
    FillCombos(sql, QStringLiteral("年级"), "nr", {ComboBox16});
    FillCombos(sql, QStringLiteral("班级"), "nr", {ComboBox18});
}

TFormcxtj::Filter TFormcxtj::filter() const {
    return {Edit1->text(), Edit2->text(), ComboBox16->currentText(), ComboBox18->currentText()};
}
