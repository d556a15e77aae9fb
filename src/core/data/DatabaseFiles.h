#pragma once
#include <QDateTime>
#include <QString>
#include <QTemporaryFile>

struct sqlite3;

// File work on the database: backups, the restore and the automatic backup on close. Copies go
// through the engine's online backup, page by page under its locks, so that other copies of the
// program may keep the file open and write to it meanwhile.
namespace DatabaseFiles {
enum class CopyResult {
    Done,
    FileInUse,          // another copy held the file locked for longer than the copy waits
    ReadOnly,           // the database to write into cannot be written
    Failed,             // anything else: a full disk, a write cut short, a file that cannot be made
    NotProgramDatabase, // a file to restore holds no data this program can work with
};

// How long a copy waits for a moment at which no other copy is writing; never longer than a
// statement waits for a lock (LockWait::milliseconds()).
constexpr int CopyWaitMilliseconds = 3000;

// Writes the database that `source` holds open into target, whole, as it stood between two writes
// of any copy. The pages go to a temporary file beside the target, which replaces the target in one
// rename once every page is written and its size is checked; after any failure the target is as
// it was and the temporary file is gone.
CopyResult backUp(sqlite3* source, const QString& target);

// The rows of a file chosen for a restore, copied by their columns' names into a database of the
// program's own schema (tables, column types and defaults, indexes, the rollback journal) in a
// temporary file of its own, which goes with the object. Nothing else of the chosen file comes
// along: its indexes, triggers, views, constraints, declared types, text encoding or page size
// would otherwise rule every copy's saves once restored.
class RestoreCopy {
public:
    explicit RestoreCopy(const QString& source);
    // Done when the copy holds every row of the file and one administrator "086" whose password is
    // a hash this program writes; NotProgramDatabase when the file is no database of the program
    // (isProgramDatabase) or its administrator is missing, doubled, without a password or with a
    // hash this program would not write; otherwise why the copy could not be made.
    CopyResult made() const { return m_made; }
    // Writes the copy's pages into the database `database` holds open, in one transaction under the
    // engine's write lock: the file stays in place, and the other copies that have it open read the
    // restored data from then on. Changes nothing unless it is Done.
    CopyResult writeInto(sqlite3* database) const;

private:
    QTemporaryFile m_file;
    CopyResult m_made = CopyResult::Failed;
};

// Puts the open database in the rollback journal (a shared folder on the network cannot hold a
// write-ahead log's shared memory), turning a file left in the log's mode back. False when it
// could not, e.g. while another copy still holds the file in the log's mode.
bool useRollbackJournal(sqlite3* database);

// True when both paths name the same existing file, links followed. Letter case counts, as it does
// on this file system: pkwDemo.mdb and PKWDEMO.MDB in one folder are two files.
bool sameFile(const QString& a, const QString& b);

// True when the file is a whole SQLite database holding every table of this program with every
// column the program uses, its text kept in the program's encoding (UTF-8).
bool isProgramDatabase(const QString& path);

// File name of the automatic backup made at the given time: yyyyMMddHH + "pkwdemo.mdb".
QString autoBackupName(const QDateTime& time);

// Backs the database file up into folder (created when missing, one level) under the name of the
// given time, through a connection of its own. False when the folder cannot be made or the copy fails.
bool autoBackup(const QString& folder, const QDateTime& time);

// The automatic backup of the closing program into strautopath; silent whatever happens.
void AutoBackupOnClose();
} // namespace DatabaseFiles
