#include "shell/core/data/PrintTables.h"
#include "shell/core/data/QueryCalls.h"
#include "shell/core/data/Schema.h"
#include "shell/core/data/SqlError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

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
    const QStringList statements = Schema::createStatements();
    for (const QString& table : names()) {
        // The columns as the file's own table has them.
        const QString created = QStringLiteral("CREATE TABLE ");
        const QString head = created + table + QStringLiteral(" (");
        auto found = std::find_if(statements.begin(), statements.end(),
                                  [&](const QString& sql) { return sql.startsWith(head); });
        if (found == statements.end()) throw DatabaseError(QStringLiteral("没有表的定义：") + table);
        exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + found->mid(created.size()));
    }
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
