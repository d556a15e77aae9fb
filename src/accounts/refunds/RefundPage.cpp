/*
 * Builds page TabSheet14: a date range with a 查询 button that calls BitBtn92Click, and grid
 * DBGrid17 over dbhouse->qtkcx.
 */
#include "RefundPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

RefundPage::RefundPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet14", main, parent) {
    addDateEdit("Edit121", "日期从");
    addDateEdit("Edit122", "到");
    connect(addButton("BitBtn92", "查询"), &QPushButton::clicked, this, &RefundPage::BitBtn92Click);
    addGrid("DBGrid17", dbhouse->qtkcx);
}

// Filled in with the page's query.
void RefundPage::BitBtn92Click() {}
