/*
 * Puts the access rule of Query into single calls: prepare closes and clears the query, adds the
 * statement and binds each parameter, then OpenQuery opens it or ExecQuery executes it. CountOnQcx
 * runs on the shared qcx query, so it replaces whatever qcx held. InTransaction wraps the caller's
 * statements in one transaction of the program's connection.
 */
#include "QueryCalls.h"
#include "Errors.h"
#include "Tdbhouse.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {
void prepare(Query* query, const QString& sql, const QueryParams& params) {
    query->close();
    query->clear();
    query->add(sql);
    for (const auto& [name, value] : params) {
        // Only a QString holding a null string becomes "": QVariant(QString()) is bound as empty
        // text, while a QVariant with no type at all keeps its null.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query->setParam(name, nullText ? QVariant(QStringLiteral("")) : value);
    }
}
} // namespace

void OpenQuery(Query* query, const QString& sql, const QueryParams& params) {
    prepare(query, sql, params);
    query->open();
}

void ExecQuery(Query* query, const QString& sql, const QueryParams& params) {
    prepare(query, sql, params);
    query->execSql();
}

qint64 CountOnQcx(const QString& sql, const QueryParams& params) {
    OpenQuery(dbhouse->qcx, sql, params);
    // Reads the current row, and a null count comes back as 0.
    return dbhouse->qcx->asInt("expr1001");
}

void InTransaction(const std::function<void()>& statements) {
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    if (!db.transaction()) throw DatabaseError(db.lastError().text());
    try {
        statements();
        if (!db.commit()) throw DatabaseError(db.lastError().text());
    } catch (...) {
        // Reached both when a statement throws and when the commit is refused, so a failed commit
        // leaves nothing half stored.
        db.rollback();
        throw;
    }
}
