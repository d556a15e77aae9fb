/*
 * Builds page TabSheet11: a date range, combo boxes for 学校名称, 年级名称 and 班级名称, and two grids,
 * DBGrid12 over dbhouse->qsscx and DBGrid14 over dbhouse->qbjcx.
 */
#include "ReconciliationPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ReconciliationPage::ReconciliationPage(TFormmain* main, QWidget* parent)
    : PageBase("TabSheet11", main, parent) {
    addDateEdit("Edit113", "日期从");
    addDateEdit("Edit112", "到");
    addCombo("ComboBox30", "学校名称");
    addCombo("ComboBox32", "年级名称");
    addCombo("ComboBox31", "班级名称");
    addGrid("DBGrid12", dbhouse->qsscx, true);
    addGrid("DBGrid14", dbhouse->qbjcx);
}
