/*
 * Marks receipts. For each number, shf is set to the given flag on its row in x_djb and on its
 * rows in x_djmxb. All of this runs inside one transaction, so any failure rolls back every number
 * and rethrows.
 */
#include "ReceiptAudit.h"
#include "Errors.h"
#include "Tdbhouse.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Both statements are prepared once. Each number then binds its values and runs the header update
// before the lines update.
void writeFlags(QSqlDatabase& db, const QStringList& numbers, const QString& flag) {
    QSqlQuery header(db), lines(db);
    for (auto [q, sql] : {std::pair{&header, "update x_djb set shf= :shf where djh= :djh "},
                          std::pair{&lines, "update x_djmxb set shf= :shf where djh= :djh "}})
        if (!q->prepare(QString::fromLatin1(sql))) throw DatabaseError(q->lastError().text());
    for (const QString& number : numbers)
        for (QSqlQuery* q : {&header, &lines}) {
            q->bindValue(QStringLiteral(":shf"), flag);
            q->bindValue(QStringLiteral(":djh"), number);
            if (!q->exec()) throw DatabaseError(q->lastError().text());
        }
}
} // namespace

void WriteAuditFlag(const QStringList& numbers, const QString& flag) {
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    // An empty list returns here, after the connection check but before any transaction starts.
    if (numbers.isEmpty()) return;
    if (!db.transaction()) throw DatabaseError(db.lastError().text());
    try {
        // The statements are gone before the commit, so none is left running.
        writeFlags(db, numbers, flag);
        if (!db.commit()) throw DatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}
