#include "core/data/Tdbhouse.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/LockWait.h"
#include "core/data/PrintTables.h"
#include "core/data/RowsAsRead.h"
#include "core/data/Schema.h"
#include "core/data/SqlError.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/TGlobal.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

Tdbhouse* dbhouse = nullptr;
QString CurrentOperator;
QString CurrentPermissions = QStringLiteral("所有|");
bool IsAdministrator = false;

namespace {
std::vector<void (*)()>& upperResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

GlobalsReset::GlobalsReset(void (*reset)()) {
    upperResets().push_back(reset);
}

void ResetGlobals() {
    dbhouse = nullptr;
    AppGlobal = nullptr;
    CurrentOperator.clear();
    CurrentPermissions = QStringLiteral("所有|");
    IsAdministrator = false;
    AppPaths::setProgramFolder(QString());
    PasswordHash::setLowCost(false);
    LockWait::setMilliseconds(Tdbhouse::BusyTimeoutMilliseconds);
    OwnStores::forget();
    for (void (*reset)() : upperResets())
        reset();
}

void Tdbhouse::waitForLocksAsTheProgram(sqlite3* connection) {
    LockWait::install(connection);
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
    qkdst->setSql("select * from  x_djbdy");
    qkdst2 = make("qkdst2");
    qkdst2->setSql("select * from x_tkdyb");
    if (!QSqlDatabase::contains(ConnectionName)) QSqlDatabase::addDatabase("QSQLITE", ConnectionName);
}

Tdbhouse::~Tdbhouse() {
    disconnectDatabase();
    if (dbhouse == this) dbhouse = nullptr;
}

Query* Tdbhouse::make(const char* name) {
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

void Tdbhouse::closeQueries() {
    Query::closeConnection(ConnectionName);
    RowsAsRead::letGoOfStatements();
}

void Tdbhouse::disconnectDatabase() {
    // Finalizes every statement first: a list still being read would otherwise keep its
    // statement on a connection that is gone.
    closeQueries();
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    if (db.isOpen()) db.close();
}

void Tdbhouse::connectDatabase() {
    disconnectDatabase();
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    const QString path = databasePath();
    if (!QFile::exists(path)) throw DatabaseError(QStringLiteral("数据库文件不存在：%1").arg(path));
    NotAFileError::refuseAt(path);
    // mode=rw: never create an empty file in place of a missing one. A write that meets the file
    // locked by another copy of the program waits a moment for it, then gives up and says so,
    // rather than keep the window frozen.
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait::milliseconds()));
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=rw");
    if (!db.open()) throw DatabaseError(db.lastError().text());
    waitForLocksAsTheProgram(handle());
    QSqlQuery probe(db);
    if (!probe.exec("select count(*) from sqlite_master") || !Schema::hasProgramTables(db)) {
        const DatabaseError why = probe.lastError().isValid()
                                      ? DatabaseErrorOf(probe.lastError())
                                      : DatabaseError(QStringLiteral("文件不是本软件的数据库"));
        probe.finish();
        db.close();
        throw why;
    }
    probe.finish();
    keepRollbackJournal();
    Schema::ensureIndexes(db);
    // Each copy's own print rows, before anything prints.
    try {
        PrintTables::create(db);
    } catch (...) {
        db.close();
        throw;
    }
    // Said once, when the program starts, rather than at every save that fails.
    if (!m_toldReadOnly && !writable()) {
        m_toldReadOnly = true;
        Ui::message(ReadOnlyFileMessage, QString(), MessageIcon::Warning);
    }
}

void Tdbhouse::keepRollbackJournal() {
    // A file another program left in the write-ahead log's mode is turned back; when another copy
    // still holds it so, this copy works on as the file is.
    DatabaseFiles::useRollbackJournal(handle());
}

sqlite3* Tdbhouse::handle() const {
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    if (!db.isOpen()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

bool Tdbhouse::writable() {
    sqlite3* db = handle();
    if (!db) return false;
    if (sqlite3_db_readonly(db, "main") == 1) return false;
    // A file that opened for writing in a folder that cannot take its journal fails only at the
    // first change: make one and take it back. Without waiting: a copy writing now proves the file
    // writable.
    int version = 0;
    {
        QSqlQuery q(QSqlDatabase::database(ConnectionName, false));
        if (q.exec("PRAGMA user_version") && q.next()) version = q.value(0).toInt();
    }
    sqlite3_busy_timeout(db, 0);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray same = "PRAGMA user_version=" + QByteArray::number(version);
        rc = sqlite3_exec(db, same.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    waitForLocksAsTheProgram(db);
    return (rc & 0xff) != SQLITE_READONLY;
}

bool Tdbhouse::createDatabaseIfMissing() {
    const QString path = databasePath();
    NotAFileError::refuseAt(path);
    if (QFile::exists(path)) return false;
    const QString temp = path + ".new";
    QFile::remove(temp);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "feebook_create");
        db.setDatabaseName(temp);
        if (!db.open()) throw DatabaseError(db.lastError().text());
        try {
            Schema::create(db);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("feebook_create");
            QFile::remove(temp);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("feebook_create");
    // The new file appears whole or not at all.
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DatabaseError(QStringLiteral("无法创建数据库文件：%1").arg(path));
    }
    return true;
}
