/*
 * Builds page TabSheet12 from a date range and grid DBGrid15 over dbhouse->qskfstj, with no combo
 * box or button.
 */
#include "PaymentMethodStatsPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

PaymentMethodStatsPage::PaymentMethodStatsPage(TFormmain* main, QWidget* parent)
    : PageBase("TabSheet12", main, parent) {
    addDateEdit("Edit114", "日期从");
    addDateEdit("Edit115", "到");
    addGrid("DBGrid15", dbhouse->qskfstj);
}
