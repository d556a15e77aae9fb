/*
 * Works out the program folder, the executable's name and the files kept beside it. A folder or
 * name set through setProgramFolder() wins; otherwise both come from the running application.
 */
#include "core/settings/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_folder;
QString g_exe;

// Uses forward slashes and adds one trailing slash, so file names can be appended directly.
QString withSlash(QString folder) {
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}
} // namespace

namespace AppPaths {
QString programFolder() {
    if (!g_folder.isEmpty()) return g_folder;
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder, const QString& executableName) {
    // An empty folder clears the override and returns to the application's own folder.
    g_folder = folder.isEmpty() ? QString() : withSlash(folder);
    g_exe = executableName;
}

QString executableName() {
    if (!g_exe.isEmpty()) return g_exe;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString settingsFile() {
    // Only the last extension goes: "Feebook.exe" and "Feebook" both give "Feebook.ini".
    QString name = executableName();
    const int dot = name.lastIndexOf('.');
    // dot > 0 keeps a name that starts with its only dot, such as ".app", whole.
    if (dot > 0) name.truncate(dot);
    return programFolder() + name + ".ini";
}

QString databaseFile() {
    return programFolder() + "pkwDemo.mdb";
}
QString reportFolder() {
    return programFolder() + "report/";
}
} // namespace AppPaths
