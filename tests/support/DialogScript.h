#pragma once
#include "ScriptedUi.h"

#include <QDialog>
#include <functional>

// Queues a script for the next dialog the program runs, which is to be a D: the script works the
// dialog and its result is what the script left. Any other dialog is rejected as unexpected.
template <typename D> void queueDialog(ScriptedUi& ui, std::function<void(D*)> script) {
    ui.dialogs.enqueue([&ui, script](QDialog* d) {
        auto* dialog = qobject_cast<D*>(d);
        if (!dialog) {
            ui.failUnexpected("dialog: " + d->objectName());
            return int(QDialog::Rejected);
        }
        script(dialog);
        return dialog->result();
    });
}
