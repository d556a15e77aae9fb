#include "core/data/DatabaseFiles.h"
#include "core/data/Schema.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <cstdio>
#include <sqlite3.h>

namespace DatabaseFiles {
namespace {
// A connection of the engine's own, closed with its owner.
struct Connection {
    sqlite3* db = nullptr;
    int open(const QString& path, int flags) {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    }
    ~Connection() { sqlite3_close(db); }
};

CopyResult resultOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
        return CopyResult::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return CopyResult::FileInUse;
    case SQLITE_READONLY:
        return CopyResult::ReadOnly;
    default:
        return CopyResult::Failed;
    }
}

// Copies every page in one step, inside one read transaction on `from`, so that the copy is one
// state of it. While another copy holds the lock needed, tries again until the wait is over.
CopyResult copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return resultOf(sqlite3_errcode(to));
    const QDeadlineTimer deadline(CopyWaitMilliseconds);
    int rc;
    while (true) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || deadline.hasExpired()) break;
        QThread::msleep(20);
    }
    // Takes back whatever a step left unfinished on `to`.
    const int finished = sqlite3_backup_finish(backup);
    return resultOf(rc == SQLITE_DONE ? finished : rc);
}

// Readable by others as a file of the folder would be, or as the backup it replaces was. Only a
// plain file's own permissions are taken over: a link planted in its place says nothing about the
// backup (the rename replaces the link itself, the file it points to stays as it is).
QFile::Permissions permissionsFor(const QString& target) {
    const QFileInfo old(target);
    if (!old.isSymLink() && old.isFile()) return old.permissions();
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
           QFile::ReadOther;
}

// True when the file's header says it was last used with a write-ahead log.
bool inWalMode(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = f.read(20);
    return header.size() == 20 && (header[18] == 2 || header[19] == 2);
}

qint64 pragma(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, (QByteArray("PRAGMA ") + name).constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}
} // namespace

CopyResult backUp(sqlite3* source, const QString& target) {
    if (!source) return CopyResult::Failed;
    QTemporaryFile temp(QFileInfo(target).absolutePath() + "/.pkwDemo.XXXXXX");
    if (!temp.open()) return CopyResult::Failed;
    temp.close(); // the name stays reserved until `temp` goes, and the file with it unless renamed
    temp.setPermissions(permissionsFor(target));
    qint64 expected = -1;
    {
        Connection copy;
        if (copy.open(temp.fileName(), SQLITE_OPEN_READWRITE) != SQLITE_OK) return CopyResult::Failed;
        // A new file needs no journal: on any failure it is dropped whole.
        sqlite3_exec(copy.db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        const CopyResult copied = copyPages(source, copy.db);
        if (copied != CopyResult::Done) return copied;
        expected = pragma(copy.db, "page_count") * pragma(copy.db, "page_size");
        if (sqlite3_close(copy.db) != SQLITE_OK) return CopyResult::Failed;
        copy.db = nullptr;
    }
    // A write cut short shows in the size, should the engine not have noticed it.
    if (expected <= 0 || QFileInfo(temp.fileName()).size() != expected) return CopyResult::Failed;
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return CopyResult::Failed;
    return CopyResult::Done;
}

CopyResult restore(const QString& source, sqlite3* database) {
    if (!database) return CopyResult::Failed;
    Connection from;
    if (from.open(source, SQLITE_OPEN_READONLY) != SQLITE_OK) return CopyResult::Failed;
    if (!inWalMode(source)) return copyPages(from.db, database);
    // The pages carry the file's journal mode in their header: copied as they are, every copy of the
    // program would switch the shared file to a write-ahead log at its next read, which a network
    // folder cannot hold. Such a file goes through a copy of its own in the rollback journal first.
    QTemporaryFile temp(QDir::temp().filePath("feebook-restore-XXXXXX.mdb"));
    if (!temp.open()) return CopyResult::Failed;
    temp.close();
    {
        Connection copy;
        if (copy.open(temp.fileName(), SQLITE_OPEN_READWRITE) != SQLITE_OK) return CopyResult::Failed;
        sqlite3_exec(copy.db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        const CopyResult copied = copyPages(from.db, copy.db);
        if (copied != CopyResult::Done) return copied;
    }
    {
        // Opened anew, it reads its header as a log's and leaves the log for the rollback journal.
        Connection copy;
        if (copy.open(temp.fileName(), SQLITE_OPEN_READWRITE) != SQLITE_OK || !useRollbackJournal(copy.db) ||
            inWalMode(temp.fileName()))
            return CopyResult::Failed;
    }
    Connection plain;
    if (plain.open(temp.fileName(), SQLITE_OPEN_READONLY) != SQLITE_OK) return CopyResult::Failed;
    return copyPages(plain.db, database);
}

bool useRollbackJournal(sqlite3* database) {
    if (!database) return false;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(database, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_ROW &&
              qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "delete") == 0;
    sqlite3_finalize(stmt);
    return ok;
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a.trimmed()), fb(b.trimmed());
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

bool isProgramDatabase(const QString& path) {
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3", 16)) return false;
    }
    const QString name = "feebook_check_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=ro");
        if (db.open()) {
            QSqlQuery check(db);
            // A truncated or damaged copy would open and list its tables, yet fail on its pages.
            ok = check.exec("PRAGMA quick_check") && check.next() && check.value(0).toString() == "ok" &&
                 Schema::hasProgramTables(db) && Schema::hasProgramColumns(db) && !Schema::hasTriggers(db);
            check.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString autoBackupName(const QDateTime& time) {
    return time.toString("yyyyMMddHH") + "pkwdemo.mdb";
}

bool autoBackup(const QString& folder, const QDateTime& time) {
    if (folder.isEmpty()) return false;
    if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    if (!QFileInfo(folder).isDir()) return false;
    // The program's connection is closed by now; other copies may still be writing.
    Connection database;
    if (database.open(AppPaths::databaseFile(), SQLITE_OPEN_READONLY) != SQLITE_OK) return false;
    sqlite3_busy_timeout(database.db, Tdbhouse::BusyTimeoutMilliseconds);
    return backUp(database.db, QDir(folder).filePath(autoBackupName(time))) == CopyResult::Done;
}

void AutoBackupOnClose() {
    try {
        if (dbhouse) dbhouse->disconnectDatabase();
        if (AppGlobal) autoBackup(AppGlobal->strautopath, QDateTime::currentDateTime());
    } catch (...) {
        // The program is ending; there is no one left to tell.
    }
}
} // namespace DatabaseFiles
