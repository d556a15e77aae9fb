#pragma once
#include <QString>

// Where the program's files live: the executable's folder, unless a test points elsewhere.
namespace AppPaths {
// Folder of the executable (or the override), with a trailing '/'.
QString programFolder();
// Overrides the program folder and the executable's file name (tests run in temporary folders).
void setProgramFolder(const QString& folder, const QString& executableName = QString());
QString executableName();
// The executable's name without its extension, plus ".ini", in the program folder.
QString settingsFile();
QString databaseFile();
QString reportFolder();
} // namespace AppPaths
