/*
 * Builds page TabSheet7: a 发放日期 date field, combo boxes for 班主任 and 培训师, and grid DBGrid7 over
 * dbhouse->qtk.
 */
#include "CardIssuePage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

CardIssuePage::CardIssuePage(TFormmain* main, QWidget* parent) : PageBase("TabSheet7", main, parent) {
    addDateEdit("Edit84", "发放日期");
    addCombo("ComboBox8", "班主任");
    addCombo("ComboBox9", "培训师");
    addGrid("DBGrid7", dbhouse->qtk);
}
