#include "core/data/PrintTables.h"
#include "core/data/QueryCalls.h"
#include "core/data/Schema.h"
#include "core/data/SqlError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace PrintTables {
namespace {
void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw DatabaseErrorOf(q.lastError());
}
} // namespace

QStringList names() {
    return {QStringLiteral("x_djbdy"), QStringLiteral("x_tkdyb"), QStringLiteral("x_xmtjb")};
}

void create(QSqlDatabase& db) {
    // The columns as the file's own table has them.
    for (const QString& table : names())
        exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)")
                     .arg(table, Schema::columnDefinitions(table)));
}

void inTransaction(const std::function<void()>& statements) {
    // A deferred transaction: the file is locked for reading by the first statement that reads it,
    // until the commit, and never for writing, as nothing here writes it. A copy that holds the
    // file for reading only never waits on another to write, so this cannot deadlock with another
    // copy's save; at worst that save's commit waits for this one as it waits for any list being
    // read.
    RunTransaction(QStringLiteral("BEGIN"), statements);
}
} // namespace PrintTables
