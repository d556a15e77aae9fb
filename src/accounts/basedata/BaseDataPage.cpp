#include "BaseDataPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "TGlobal.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

BaseDataPage::BaseDataPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet3", main, parent) {
    addCombo("ComboBox15", "学校名称");
    addCombo("ComboBox16", "年级");
    addCombo("ComboBox18", "班级");
    auto* cbb1 = addCheck("cbb1", "点保存按钮启用打印功能");
    cbb1->setVisible(false);
    // Only a click stores the tick; the page ticking it by code on activation does not.
    connect(cbb1, &QCheckBox::clicked, this, &BaseDataPage::cbb1Click);
    addGrid("DBGrid2", dbhouse->qdw, true);
    addGrid("DBGrid3", dbhouse->qcp);
    addGrid("DBGrid4", dbhouse->qzg);
}

void BaseDataPage::cbb1Click() {
    AppGlobal->strdyf = control<QCheckBox>("cbb1")->isChecked() ? "Y" : "N";
    AppGlobal->SaveSettings();
}
