/*
 * Builds the promotion dialog with two group boxes, one for where the students are now and one for
 * where they move. Each box holds a grade list and a class list, and promotion returns the four
 * texts as chosen or typed.
 */
#include "pages/accounts/basedata/TFormxssj.h"
#include "widgets/ComboFill.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

namespace {
// Each list is editable but never adds typed text to its items, and it shows at most 12 rows when
// open. The static_cast needs the group to have a QFormLayout already, which group() creates.
QComboBox* groupCombo(QGroupBox* group, const char* name, const QString& label) {
    auto* combo = new QComboBox(group);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(12);
    static_cast<QFormLayout*>(group->layout())->addRow(label, combo);
    return combo;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    new QFormLayout(box);
    return box;
}
} // namespace

TFormxssj::TFormxssj(QWidget* owner) : BaseDataDialog("Formxssj", QStringLiteral("学生升级提示"), owner) {
    GroupBox1 = group(this, "GroupBox1", QStringLiteral("学生原来所在年级和班级"));
    ComboBox1 = groupCombo(GroupBox1, "ComboBox1", QStringLiteral("年级"));
    ComboBox2 = groupCombo(GroupBox1, "ComboBox2", QStringLiteral("班级"));
    GroupBox2 = group(this, "GroupBox2", QStringLiteral("升级后所在年级和班级"));
    ComboBox3 = groupCombo(GroupBox2, "ComboBox3", QStringLiteral("年级"));
    ComboBox4 = groupCombo(GroupBox2, "ComboBox4", QStringLiteral("班级"));
    addWidgetRow(GroupBox1);
    addWidgetRow(GroupBox2);
    addButtons(QStringLiteral("确定"), QStringLiteral("取消"));
}

void TFormxssj::FormShow() {
    const QString sql = QStringLiteral("select * from x_fzb where bz= :bz  order by bz,nr ");
    // The from and to lists are filled together, so both offer the same grades and, below, the
    // same classes.
    FillCombos(sql, QStringLiteral("年级"), "nr", {ComboBox1, ComboBox3});
    FillCombos(sql, QStringLiteral("班级"), "nr", {ComboBox2, ComboBox4});
}

TFormxssj::Promotion TFormxssj::promotion() const {
    return {ComboBox1->currentText(), ComboBox2->currentText(), ComboBox3->currentText(),
            ComboBox4->currentText()};
}
