/*
 * Builds page TabSheet9: a date range, a 查询 button, and a 返回 button that closes the main window.
 * Below them are two grids, DBGrid10 over dbhouse->qyscx and DBGrid13 over dbhouse->qhkmxcx.
 */
#include "ReceivablesPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ReceivablesPage::ReceivablesPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet9", main, parent) {
    addDateEdit("Edit105", "日期从");
    addDateEdit("Edit106", "到");
    addButton("BitBtn51", "查询");
    connect(addButton("BitBtn53", "返回"), &QPushButton::clicked, this, [this] { mainWindow()->close(); });
    addGrid("DBGrid10", dbhouse->qyscx, true, 2);
    addGrid("DBGrid13", dbhouse->qhkmxcx);
}
