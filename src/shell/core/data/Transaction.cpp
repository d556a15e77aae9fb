/*
 * Begins a transaction on the program's connection, runs the steps, then commits. An exception
 * from a step, or a refused commit, rolls everything back and is rethrown. A closed connection or
 * a transaction that cannot start throws DatabaseError.
 */
#include "Transaction.h"
#include "Errors.h"
#include "Tdbhouse.h"

#include <QSqlDatabase>
#include <QSqlError>

void RunInTransaction(const std::function<void()>& steps) {
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    if (!db.transaction()) throw DatabaseError(db.lastError().text());
    try {
        steps();
        if (!db.commit()) throw DatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}
