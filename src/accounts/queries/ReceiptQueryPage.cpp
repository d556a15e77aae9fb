/*
 * Builds page TabSheet2: fields for 单据号 and 学生姓名, a date range, two combo boxes, and grid DBGrid1
 * over dbhouse->qdjcx. 查询 calls BitBtn12Click. 返回 closes the whole main window rather than only
 * this page.
 */
#include "ReceiptQueryPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ReceiptQueryPage::ReceiptQueryPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet2", main, parent) {
    addEdit("Edit47", "单据号");
    addEdit("Edit48", "学生姓名");
    addDateEdit("Edit49", "日期从");
    addDateEdit("Edit50", "到");
    addCombo("ComboBox19", "年级");
    addCombo("ComboBox20", "班级");
    connect(addButton("BitBtn12", "查询"), &QPushButton::clicked, this, &ReceiptQueryPage::BitBtn12Click);
    connect(addButton("BitBtn14", "返回"), &QPushButton::clicked, this, [this] { mainWindow()->close(); });
    addGrid("DBGrid1", dbhouse->qdjcx, true);
}

// Filled in with the page's query.
void ReceiptQueryPage::BitBtn12Click() {}
