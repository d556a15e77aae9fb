// Backup, clearing of data and help on the settings page.
#include "SettingsPage.h"

void SettingsPage::SpeedButton36Click() {}
void SettingsPage::SpeedButton1Click() {}
void SettingsPage::BitBtn72Click() {}
void SettingsPage::SpeedButton27Click() {}
