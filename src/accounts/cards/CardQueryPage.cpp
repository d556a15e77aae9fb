#include "CardQueryPage.h"
#include "DbGrid.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

CardQueryPage::CardQueryPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet8", main, parent) {
    addGrid("DBGrid8", dbhouse->qfkcx);
}
