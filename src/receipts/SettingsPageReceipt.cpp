// The receipt's settings on the settings page: title, parent notices, paper layout.
#include "EntryPage.h"
#include "SettingsPage.h"
#include "TGlobal.h"
#include "Ui.h"

#include <QLineEdit>

namespace {
// The stored layout of each radio button rrbb1..rrbb4; any other stored value shows as rrbb4.
const char* const LayoutValues[] = {"2", "3", "4", "5"};

int layoutButton(const QString& value) {
    for (int i = 0; i < 3; ++i)
        if (value == QLatin1String(LayoutValues[i])) return i + 1;
    return 4;
}
} // namespace

void SettingsPage::BitBtn57Click() {
    AppGlobal->strbtr = control<QLineEdit>("Edit107")->text();
    AppGlobal->SaveSettings();
    Ui::message(QStringLiteral("保存成功！"));
}

void SettingsPage::BitBtn71Click() {
    AppGlobal->strjxz1 = control<QLineEdit>("Edit110")->text();
    AppGlobal->strjxz2 = control<QLineEdit>("Edit111")->text();
    AppGlobal->SaveSettings();
    Ui::message(QStringLiteral("保存成功！"));
}

void SettingsPage::rrbbClick(int index) {
    if (index < 1 || index > 4) return;
    // The button that shows the stored layout is the one already selected: clicking it changes nothing.
    if (layoutButton(AppGlobal->strdydx) == index) return;
    AppGlobal->strdydx = QString::fromLatin1(LayoutValues[index - 1]);
    AppGlobal->SaveSettings();
    m_entry->BitBtn1Click();
}
