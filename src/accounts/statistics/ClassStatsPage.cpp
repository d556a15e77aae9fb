/*
 * Builds page TabSheet10 from a date range, a 统计 button, and grid DBGrid11 over dbhouse->qbjtj.
 */
#include "ClassStatsPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ClassStatsPage::ClassStatsPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet10", main, parent) {
    addDateEdit("Edit92", "日期从");
    addDateEdit("Edit109", "到");
    addButton("BitBtn62", "统计");
    addGrid("DBGrid11", dbhouse->qbjtj);
}
