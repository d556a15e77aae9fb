/*
 * Builds page TabSheet5: a date range, four combo boxes, a 查询 button, and grid DBGrid5 over
 * dbhouse->qmxcx. 返回 closes the whole main window, not only this page.
 */
#include "LineQueryPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

LineQueryPage::LineQueryPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet5", main, parent) {
    addDateEdit("Edit76", "日期从");
    addDateEdit("Edit77", "到");
    addCombo("ComboBox26", "收款方式");
    addCombo("ComboBox21", "年级");
    addCombo("ComboBox22", "班级");
    addCombo("cbxqcx", "学期");
    addButton("BitBtn27", "查询");
    connect(addButton("BitBtn29", "返回"), &QPushButton::clicked, this, [this] { mainWindow()->close(); });
    addGrid("DBGrid5", dbhouse->qmxcx, true);
}
