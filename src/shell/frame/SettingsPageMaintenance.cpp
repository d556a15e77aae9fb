// Backup, clearing of data and help on the settings page.
#include "shell/backup/TFormqcsj.h"
#include "shell/backup/TFormxtbf.h"
#include "shell/core/Ui.h"
#include "shell/core/settings/AppPaths.h"
#include "shell/frame/SettingsPage.h"
#include "shell/support/TFormzxbz.h"

void SettingsPage::SpeedButton36Click() {
    TFormxtbf dlg(window());
    // Formxtbf points at the dialog only while it runs; Forget's destructor clears it on every way
    // out, an exception included, so the pointer never outlives dlg.
    Formxtbf = &dlg;
    struct Forget {
        ~Forget() { Formxtbf = nullptr; }
    } forget;
    dlg.FormShow();
    Ui::execDialog(&dlg);
}

void SettingsPage::SpeedButton1Click() {
    TFormqcsj dlg(window());
    dlg.FormShow();
    Ui::execDialog(&dlg);
}

void SettingsPage::BitBtn72Click() {
    Ui::openFolder(AppPaths::programFolder() + QStringLiteral("操作说明"));
}

void SettingsPage::SpeedButton27Click() {
    TFormzxbz dlg(window());
    Ui::execDialog(&dlg);
}
