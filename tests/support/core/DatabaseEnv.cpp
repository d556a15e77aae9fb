/*
 * Gives each test its own temporary program folder with fresh globals: the constructor points
 * AppPaths at the folder before creating AppGlobal and dbhouse, and the destructor deletes them in
 * reverse and clears the folder. Every statement helper goes through one prepared query on
 * Tdbhouse's connection that throws std::runtime_error, SQL included, on failure, so a bad
 * arrangement stops the test.
 */
#include "DatabaseEnv.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/TGlobal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

DatabaseEnv::DatabaseEnv(bool createDatabase) : m_dir(std::make_unique<QTemporaryDir>()) {
    ResetGlobals();
    AppPaths::setProgramFolder(m_dir->path(), "Feebook");
    PasswordHash::setLowCost(true);
    AppGlobal = new TGlobal();
    dbhouse = new Tdbhouse();
    if (createDatabase) this->createDatabase();
}

DatabaseEnv::~DatabaseEnv() {
    delete dbhouse;
    dbhouse = nullptr;
    delete AppGlobal;
    AppGlobal = nullptr;
    // The temporary folder itself goes after this body, when m_dir is destroyed.
    AppPaths::setProgramFolder(QString());
}

QString DatabaseEnv::folder() const {
    return AppPaths::programFolder();
}

void DatabaseEnv::createDatabase() {
    dbhouse->createDatabaseIfMissing();
    connect();
    // Only the administrator "086" gets a password, hashed from AdminPassword.
    exec("update zgxxb set mm= ? where py='086'", {PasswordHash::hash(AdminPassword)});
}

void DatabaseEnv::connect() {
    dbhouse->connectDatabase();
}

void DatabaseEnv::copyReports() {
    const QString src = QStringLiteral(FEEBOOK_SOURCE_DIR) + "/report";
    QDir().mkpath(path("report"));
    QDirIterator it(src, QDir::Files);
    while (it.hasNext()) {
        const QString f = it.next();
        // QFile::copy refuses an existing target, so a second call leaves earlier copies as they
        // are.
        QFile::copy(f, path("report/") + QFileInfo(f).fileName());
    }
}

namespace {
QSqlQuery run(const QString& sql, const QVariantList& params) {
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    if (!q.prepare(sql))
        throw std::runtime_error(("prepare: " + q.lastError().text() + " in " + sql).toStdString());
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) throw std::runtime_error(("exec: " + q.lastError().text() + " in " + sql).toStdString());
    return q;
}
} // namespace

QVariant DatabaseEnv::scalar(const QString& sql, const QVariantList& params) const {
    QSqlQuery q = run(sql, params);
    // An empty result gives an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

void DatabaseEnv::exec(const QString& sql, const QVariantList& params) const {
    run(sql, params);
}

int DatabaseEnv::count(const QString& table, const QString& where) const {
    // where is pasted in as SQL text: count("zgxxb", "py='086'") runs "select count(*) from zgxxb
    // where py='086'".
    return scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where))
        .toInt();
}

void DatabaseEnv::addOperator(const QString& py, const QString& password, const QString& permissions,
                              const QString& name) {
    // An empty name falls back to py for zgxm; bz is always empty.
    exec("insert into zgxxb(zgxm,py,bz,mm,qxmc) values(?,?,'',?,?)",
         {name.isEmpty() ? py : name, py, PasswordHash::hash(password), permissions});
}
