#pragma once
#include <QDateTime>
#include <QString>

// File work on the database: backup copies, the restore check and the automatic backup on close.
// Callers close the connection first, so the file they copy is complete on its own.
namespace DatabaseFiles {
// Copies source to target through a temporary file beside the target, which then replaces the
// target in one rename: the target is either the old file or the whole new one, never half of one.
// False (target untouched) when anything fails, a write cut short or a size unlike the source's.
bool copyReplacing(const QString& source, const QString& target);

// Puts a copy of source in place of the database file, only once the copy has been checked to be
// whole and a database of this program. False (database untouched) otherwise.
bool restoreReplacing(const QString& source, const QString& database);

// True when both paths name the same existing file, links followed. Letter case counts, as it does
// on this file system: pkwDemo.mdb and PKWDEMO.MDB in one folder are two files.
bool sameFile(const QString& a, const QString& b);

// True when the file is an SQLite database holding every table of this program.
bool isProgramDatabase(const QString& path);

// File name of the automatic backup made at the given time: yyyyMMddHH + "pkwdemo.mdb".
QString autoBackupName(const QDateTime& time);

// Copies the database file into folder (created when missing, one level) under the name of the
// given time. False when the folder cannot be made or the copy fails.
bool autoBackup(const QString& folder, const QDateTime& time);

// The automatic backup of the closing program into strautopath; silent whatever happens.
void AutoBackupOnClose();
} // namespace DatabaseFiles
