// The receipt's settings on the settings page: title, parent notices, paper layout.
#include "SettingsPage.h"

void SettingsPage::BitBtn57Click() {}
void SettingsPage::BitBtn71Click() {}
void SettingsPage::rrbbClick(int) {}
