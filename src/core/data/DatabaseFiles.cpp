#include "core/data/DatabaseFiles.h"
#include "core/data/LockWait.h"
#include "core/data/Schema.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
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
#include <algorithm>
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
// state of it. While another copy holds the lock needed, tries again until the wait is over: never
// longer than a statement waits (a test may shorten that).
CopyResult copyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return resultOf(sqlite3_errcode(to));
    const QDeadlineTimer deadline(std::min(CopyWaitMilliseconds, LockWait::milliseconds()));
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

qint64 pragma(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, (QByteArray("PRAGMA ") + name).constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

int exec(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// Whether the chosen file's table has the program's columns, named so in the program's order, and
// no other.
bool sameColumns(sqlite3* copy, const QString& table) {
    const QStringList own = Schema::columnNames(table);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(copy, ("PRAGMA chosen.table_xinfo(" + table + ")").toUtf8().constData(), -1, &stmt,
                           nullptr) != SQLITE_OK)
        return false;
    int n = 0;
    bool same = true;
    while (same && sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        same = n < own.size() && name.compare(own[n], Qt::CaseInsensitive) == 0 &&
               sqlite3_column_int(stmt, 6) == 0;
        ++n;
    }
    sqlite3_finalize(stmt);
    return same && n == own.size();
}

// The chosen file's rows in the program's own tables, made on `copy`, a new database of its own.
// SQLite's result code.
int copyRows(sqlite3* copy, const QString& source) {
    // Nothing in a file that is dropped on failure needs a journal or a wait for the disk.
    exec(copy, "PRAGMA journal_mode=OFF");
    exec(copy, "PRAGMA synchronous=OFF");
    // Indexes are sorted in memory rather than through temporary files.
    exec(copy, "PRAGMA cache_size=-65536");
    sqlite3_busy_timeout(copy, CopyWaitMilliseconds);
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(copy, "ATTACH DATABASE ?1 AS chosen", -1, &attach, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Read only: a journal the file's last writer left is not rolled back in it.
    const QByteArray uri = QUrl::fromLocalFile(source).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
    sqlite3_bind_text(attach, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) return rc;
    if ((rc = exec(copy, "BEGIN")) != SQLITE_OK) return rc;
    sqlite3_stmt* sequence = nullptr;
    rc = sqlite3_prepare_v2(
        copy, "select 1 from chosen.sqlite_master where type='table' and name='sqlite_sequence'", -1,
        &sequence, nullptr);
    const bool sequences = rc == SQLITE_OK && sqlite3_step(sequence) == SQLITE_ROW;
    sqlite3_finalize(sequence);
    for (const QString& table : Schema::tableNames()) {
        if ((rc = exec(copy, Schema::createTableStatement(table))) != SQLITE_OK) return rc;
        const QString columns = Schema::columnNames(table).join(", ");
        // A number once drawn stays drawn, as it was in the chosen file.
        if (sequences && columns.startsWith("iid,") &&
            (rc = exec(copy, "insert into main.sqlite_sequence(name, seq) select '" + table +
                                 "', seq from chosen.sqlite_sequence where name = '" + table +
                                 "' collate nocase and typeof(seq) = 'integer' order by seq desc limit 1")) !=
                SQLITE_OK)
            return rc;
        // Where the chosen table is declared as the program's, with indexes like its own, the engine
        // moves whole records and index entries; elsewhere each value goes by its column's name, and
        // the indexes are built once the rows are in.
        const bool same = sameColumns(copy, table);
        const QStringList indexes = Schema::createIndexStatements(table);
        if (same)
            for (const QString& statement : indexes)
                if ((rc = exec(copy, statement)) != SQLITE_OK) return rc;
        rc = exec(copy, same ? "insert into main." + table + " select * from chosen." + table
                             : "insert into main." + table + " (" + columns + ") select " + columns +
                                   " from chosen." + table);
        if (rc != SQLITE_OK) return rc;
        if (!same)
            for (const QString& statement : indexes)
                if ((rc = exec(copy, statement)) != SQLITE_OK) return rc;
    }
    if ((rc = exec(copy, "COMMIT")) != SQLITE_OK) return rc;
    return exec(copy, "DETACH DATABASE chosen");
}

// One administrator "086", who logs in with a password hashed as this program hashes it.
bool holdsOwnAdministrator(sqlite3* copy) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(copy, "select mm from zgxxb where py='086'", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int rows = 0;
    QString password;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        password = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return rows == 1 && PasswordHash::isOwnHash(password);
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
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        return CopyResult::Failed;
    return CopyResult::Done;
}

RestoreCopy::RestoreCopy(const QString& source)
    : m_file(QDir::temp().filePath("feebook-restore-XXXXXX.mdb")) {
    if (!isProgramDatabase(source)) {
        m_made = CopyResult::NotProgramDatabase;
        return;
    }
    if (!m_file.open()) return;
    m_file.close(); // the name stays reserved until `m_file` goes, and the file with it
    Connection copy;
    if (copy.open(m_file.fileName(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI) != SQLITE_OK) return;
    const int rc = copyRows(copy.db, source);
    if (rc != SQLITE_OK) {
        m_made = resultOf(rc);
        // Its own file cannot be read-only: the chosen one was, to be read.
        if (m_made == CopyResult::ReadOnly) m_made = CopyResult::Failed;
        return;
    }
    m_made = holdsOwnAdministrator(copy.db) ? CopyResult::Done : CopyResult::NotProgramDatabase;
}

CopyResult RestoreCopy::writeInto(sqlite3* database) const {
    if (!database || m_made != CopyResult::Done) return CopyResult::Failed;
    Connection copy;
    if (copy.open(m_file.fileName(), SQLITE_OPEN_READONLY) != SQLITE_OK) return CopyResult::Failed;
    return copyPages(copy.db, database);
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
                 check.exec("PRAGMA encoding") && check.next() && check.value(0).toString() == "UTF-8" &&
                 Schema::hasProgramTables(db) && Schema::hasProgramColumns(db);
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
    sqlite3_busy_timeout(database.db, LockWait::milliseconds());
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
