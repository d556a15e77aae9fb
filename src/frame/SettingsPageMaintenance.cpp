// Backup, clearing of data and help on the settings page.
#include "core/Ui.h"
#include "core/settings/AppPaths.h"
#include "frame/SettingsPage.h"
#include "pages/backup/TFormqcsj.h"
#include "pages/backup/TFormxtbf.h"
#include "pages/support/TFormzxbz.h"

// Formxtbf points at the dialog only while the dialog lives on this stack. The Forget guard clears
// it when the method leaves, by return or by exception, so the global is never left pointing at a
// dialog that is gone.
void SettingsPage::SpeedButton36Click() {
    TFormxtbf dlg(window());
    Formxtbf = &dlg;
    struct Forget {
        ~Forget() { Formxtbf = nullptr; }
    } forget;
    // FormShow fills the dialog before it is shown.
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
