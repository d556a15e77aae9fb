#pragma once
// Scripts for the backup, restore and clear-data dialogs, shared by their test programs.
#include "TestEnv.h"
#include "frame/SettingsPage.h"
#include "frame/TFormmain.h"
#include "pages/backup/FolderChooser.h"
#include "pages/backup/TFormxtbf.h"
#include "widgets/FeebookApplication.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <functional>

inline const QString Tip = QStringLiteral("提示");

inline QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A number read from another database file than the program's.
inline int scalarIn(const QString& file, const QString& sql) {
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(sql, db);
            if (q.next()) value = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("other");
    return value;
}

inline void addStudent(TestEnv& env, const QString& name) {
    env.exec("insert into x_dwmcb(dwmc,bjmc) values(?,'一班')", {name});
}

// Presses a button of the settings page that runs a dialog; `script` acts inside the dialog.
// Returns the dialog's result.
template <typename Dialog>
int runDialog(TestEnv& env, void (SettingsPage::*button)(), const std::function<void(Dialog*)>& script) {
    int result = -1;
    env.ui.dialogs.enqueue([&](QDialog* d) {
        auto* dlg = static_cast<Dialog*>(d);
        script(dlg);
        result = dlg->result();
        return result;
    });
    FeebookApplication::guarded([button] { (Formmain->settingsPage()->*button)(); });
    return result;
}

// The backup dialog behind "数据备份".
inline int runBackupDialog(TestEnv& env, const std::function<void(TFormxtbf*)>& script) {
    return runDialog(env, &SettingsPage::SpeedButton36Click, script);
}

inline void press(const std::function<void()>& handler) {
    FeebookApplication::guarded(handler);
}

// Queues a script for the next folder chooser; the chooser's own result ends it.
inline void onChooser(TestEnv& env, const std::function<void(FolderChooser*)>& script) {
    env.ui.dialogs.enqueue([script](QDialog* c) {
        auto* chooser = static_cast<FolderChooser*>(c);
        script(chooser);
        return chooser->result();
    });
}
