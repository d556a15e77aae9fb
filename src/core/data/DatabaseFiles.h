#pragma once
#include <QDateTime>
#include <QString>

struct sqlite3;

// File work on the database: backups, the restore and the automatic backup on close. Copies go
// through the engine's online backup, page by page under its locks, so that other copies of the
// program may keep the file open and write to it meanwhile.
namespace DatabaseFiles {
enum class CopyResult {
    Done,
    FileInUse, // another copy held the file locked for longer than the copy waits
    ReadOnly,  // the database to write into cannot be written
    Failed,    // anything else: a full disk, a write cut short, a file that cannot be made
};

// How long a copy waits for a moment at which no other copy is writing.
constexpr int CopyWaitMilliseconds = 3000;

// Writes the database that `source` holds open into target, whole, as it stood between two writes
// of any copy. The pages go to a temporary file beside the target, which replaces the target in one
// rename once every page is written and its size is checked; after any failure the target is as
// it was and the temporary file is gone.
CopyResult backUp(sqlite3* source, const QString& target);

// Writes the pages of the database file `source` into the database `database` holds open, in one
// transaction under the engine's write lock: the file stays in place, and the other copies that
// have it open read the restored data from then on. Changes nothing unless it is Done. A source
// last used with a write-ahead log is restored in the rollback journal's form.
CopyResult restore(const QString& source, sqlite3* database);

// Puts the open database in the rollback journal (a shared folder on the network cannot hold a
// write-ahead log's shared memory), turning a file left in the log's mode back. False when it
// could not, e.g. while another copy still holds the file in the log's mode.
bool useRollbackJournal(sqlite3* database);

// True when both paths name the same existing file, links followed. Letter case counts, as it does
// on this file system: pkwDemo.mdb and PKWDEMO.MDB in one folder are two files.
bool sameFile(const QString& a, const QString& b);

// True when the file is an SQLite database holding every table of this program with every column
// the program uses, and no triggers (they would run on every copy's writes once restored).
bool isProgramDatabase(const QString& path);

// File name of the automatic backup made at the given time: yyyyMMddHH + "pkwdemo.mdb".
QString autoBackupName(const QDateTime& time);

// Backs the database file up into folder (created when missing, one level) under the name of the
// given time, through a connection of its own. False when the folder cannot be made or the copy fails.
bool autoBackup(const QString& folder, const QDateTime& time);

// The automatic backup of the closing program into strautopath; silent whatever happens.
void AutoBackupOnClose();
} // namespace DatabaseFiles
