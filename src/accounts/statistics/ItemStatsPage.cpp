/*
 * Builds page TabSheet13: a date range, combo boxes for 收费项目, 年级 and 班级, and grid DBGrid16 over
 * dbhouse->qxmtj. The page adds no button.
 */
#include "ItemStatsPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ItemStatsPage::ItemStatsPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet13", main, parent) {
    addDateEdit("Edit116", "日期从");
    addDateEdit("Edit117", "到");
    addCombo("cbmc", "收费项目");
    addCombo("ComboBox27", "年级");
    addCombo("ComboBox28", "班级");
    addGrid("DBGrid16", dbhouse->qxmtj, true);
}
