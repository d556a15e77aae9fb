/*
 * Holds the program-wide data state: the dbhouse pointer, session globals that ResetGlobals
 * restores, and Tdbhouse, which owns the named queries on ConnectionName. The constructor creates
 * each query as a child and registers the SQLite connection once. connectDatabase opens an
 * existing file and rejects a file without the program's tables. createDatabaseIfMissing builds a
 * new file under a temporary name. disconnectDatabase closes the connection, and checkpoint folds
 * the write-ahead log back into the file.
 */
#include "shell/core/data/Tdbhouse.h"
#include "shell/core/Errors.h"
#include "shell/core/data/Schema.h"
#include "shell/core/settings/AppPaths.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

Tdbhouse* dbhouse = nullptr;
QString CurrentOperator;
QString CurrentPermissions = QStringLiteral("所有|");
bool IsAdministrator = false;
QString SelectedKey;
int SelectedIid = 0;
bool MakeUpPrintMode = false;
QString MakeUpAmount;
QString MakeUpRemaining;
QDateTime PrintDate;
bool SkipSaveOnPrint = false;
bool RefundEditMode = false;

// Restores each global to the value given where it is defined, so a new session starts like
// program start.
void ResetGlobals() {
    CurrentOperator.clear();
    CurrentPermissions = QStringLiteral("所有|");
    IsAdministrator = false;
    SelectedKey.clear();
    SelectedIid = 0;
    MakeUpPrintMode = false;
    MakeUpAmount.clear();
    MakeUpRemaining.clear();
    PrintDate = QDateTime();
    SkipSaveOnPrint = false;
    RefundEditMode = false;
}

Tdbhouse::Tdbhouse(QObject* parent) : QObject(parent) {
    setObjectName("dbhouse");
    qcx = make("qcx");
    qup = make("qup");
    qin = make("qin");
    qsum = make("qsum");
    qlsh = make("qlsh");
    qsj = make("qsj");
    qdcdw = make("qdcdw");
    qdcsp = make("qdcsp");
    qdjcx = make("qdjcx");
    qmxcx = make("qmxcx");
    qtj = make("qtj");
    qyscx = make("qyscx");
    qhkmxcx = make("qhkmxcx");
    qbjtj = make("qbjtj");
    qxmtj = make("qxmtj");
    qsscx = make("qsscx");
    qbjcx = make("qbjcx");
    qskfstj = make("qskfstj");
    qtkcx = make("qtkcx");
    qzy = make("qzy");
    qdw = make("qdw");
    qcp = make("qcp");
    qzg = make("qzg");
    qcs = make("qcs");
    qtk = make("qtk");
    qfkcx = make("qfkcx");
    qkdst = make("qkdst");
    // qkdst and qkdst2 get their statements once, here.
    qkdst->setSql("select * from  x_djbdy");
    qkdst2 = make("qkdst2");
    qkdst2->setSql("select * from x_tkdyb");
    // A second Tdbhouse reuses the registered connection entry rather than replacing it.
    if (!QSqlDatabase::contains(ConnectionName)) QSqlDatabase::addDatabase("QSQLITE", ConnectionName);
}

Tdbhouse::~Tdbhouse() {
    disconnectDatabase();
    // The global pointer is cleared only when it points at this object.
    if (dbhouse == this) dbhouse = nullptr;
}

Query* Tdbhouse::make(const char* name) {
    // Parented to this object, so Qt deletes the queries along with it.
    auto* q = new Query(QString::fromLatin1(name), this);
    q->setConnectionName(ConnectionName);
    m_queries.append(q);
    return q;
}

QList<Query*> Tdbhouse::queries() const {
    return m_queries;
}

QString Tdbhouse::databasePath() const {
    return AppPaths::databaseFile();
}

bool Tdbhouse::connected() const {
    return QSqlDatabase::database(ConnectionName, false).isOpen();
}

void Tdbhouse::disconnectDatabase() {
    // Finalizes every statement first: a list still being read would otherwise keep its
    // statement on a connection that is gone.
    Query::closeConnection(ConnectionName);
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    if (db.isOpen()) db.close();
}

void Tdbhouse::connectDatabase() {
    disconnectDatabase();
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    const QString path = databasePath();
    // A missing file is reported with its path before any open is attempted.
    if (!QFile::exists(path)) throw DatabaseError(QStringLiteral("数据库文件不存在：%1").arg(path));
    // mode=rw: never create an empty file in place of a missing one. A write that meets the file
    // locked by another copy of the program waits a moment for it, then gives up and says so,
    // rather than keep the window frozen.
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMilliseconds));
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=rw");
    if (!db.open()) throw DatabaseError(db.lastError().text());
    QSqlQuery probe(db);
    // The count fails on a file that is not a database. hasProgramTables then rejects a valid
    // SQLite file that lacks the program's tables.
    if (!probe.exec("select count(*) from sqlite_master") || !Schema::hasProgramTables(db)) {
        const QString why =
            probe.lastError().isValid() ? probe.lastError().text() : QStringLiteral("文件不是本软件的数据库");
        // Closed before throwing, so the connection does not stay open on another program's file.
        db.close();
        throw DatabaseError(why);
    }
    // Runs on every connect.
    Schema::ensureIndexes(db);
}

bool Tdbhouse::createDatabaseIfMissing() {
    const QString path = databasePath();
    if (QFile::exists(path)) return false;
    const QString temp = path + ".new";
    // Any leftover temporary file is removed, so Schema::create starts on an empty file.
    QFile::remove(temp);
    {
        // A connection name of its own leaves the program's main connection untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "feebook_create");
        db.setDatabaseName(temp);
        if (!db.open()) throw DatabaseError(db.lastError().text());
        try {
            Schema::create(db);
        } catch (...) {
            db.close();
            // The handle is dropped first, so removeDatabase does not find the connection still in
            // use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("feebook_create");
            QFile::remove(temp);
            throw;
        }
        db.close();
    }
    // Runs after the block has ended db's lifetime, for the same reason.
    QSqlDatabase::removeDatabase("feebook_create");
    // The new file appears whole or not at all.
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DatabaseError(QStringLiteral("无法创建数据库文件：%1").arg(path));
    }
    // True only when a new file was made; an existing file gives false.
    return true;
}

void Tdbhouse::checkpoint() {
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    if (db.isOpen()) {
        QSqlQuery q(db);
        // TRUNCATE also empties the log file. The result is not checked, and nothing happens when
        // not connected.
        q.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
}
