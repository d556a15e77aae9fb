#include "EntryPage.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

EntryPage::EntryPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet1", main, parent)
{
    addCombo("ComboBox25", "收款方式");
    connect(addButton("BitBtn1", "新增"), &QPushButton::clicked, this, &EntryPage::BitBtn1Click);
    finishRow();
    m_layout->addStretch(1);
}

void EntryPage::BitBtn1Click() {}
