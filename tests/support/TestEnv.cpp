/*
 * Starts the main window with its password-change and login dialogs as its children, answers the
 * login through the scripted Ui, and deletes them all together when the environment ends.
 */
#include "TestEnv.h"
#include "core/Errors.h"
#include "frame/TFormmain.h"
#include "pages/login/TFormdl.h"
#include "pages/login/TFormmmxg.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

TestEnv::~TestEnv() {
    closeMainWindow();
}

TFormmain* TestEnv::startMainWindow(const QString& user, const QString& password) {
    Formmain = new TFormmain();
    Formmmxg = new TFormmmxg(Formmain);
    Formdl = new TFormdl(Formmain);
    ui.dialogs.enqueue([user, password](QDialog* d) {
        auto* dl = static_cast<TFormdl*>(d);
        namedChild<QComboBox>(dl, "ComboBox1")->setCurrentText(user);
        namedChild<QLineEdit>(dl, "Edit1")->setText(password);
        // A refused login ends in SilentAbort; catching it lets the callback still return the
        // dialog's result.
        try {
            dl->BitBtn1Click();
        } catch (const SilentAbort&) {
        }
        return dl->result();
    });
    if (!Formmain->FormShow()) throw std::runtime_error("main window did not start");
    return Formmain;
}

void TestEnv::closeMainWindow() {
    if (!Formmain) return;
    // Deleting the parent also deletes both dialogs, so only the pointers are cleared.
    delete Formmain; // owns the dialogs
    Formmain = nullptr;
    Formdl = nullptr;
    Formmmxg = nullptr;
}
