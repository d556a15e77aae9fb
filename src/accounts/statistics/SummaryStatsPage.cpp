/*
 * Builds page TabSheet6: a date range, combo boxes for 年级 and 班级, a 查询 button, and grid DBGrid6
 * over dbhouse->qtj.
 */
#include "SummaryStatsPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

SummaryStatsPage::SummaryStatsPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet6", main, parent) {
    addDateEdit("Edit80", "日期从");
    addDateEdit("Edit81", "到");
    addCombo("ComboBox23", "年级");
    addCombo("ComboBox24", "班级");
    addButton("BitBtn30", "查询");
    addGrid("DBGrid6", dbhouse->qtj);
}
