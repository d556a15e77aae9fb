/*
 * Prepares a statement on the program's connection, then binds named values and runs it as often
 * as needed. Each exec refuses to run inside a lock wait and first reads in the connection's live
 * list results, so those lists keep the rows they showed before the write.
 */
#include "core/data/PreparedStatement.h"
#include "core/Errors.h"
#include "core/data/LockWait.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {
QSqlDatabase openConnection() {
    // Passing false leaves a closed connection closed, so the check below throws instead of
    // reopening it.
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    return db;
}
} // namespace

PreparedStatement::PreparedStatement(const QString& sql) : m_query(openConnection()) {
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) throw DatabaseErrorOf(m_query.lastError());
}

PreparedStatement& PreparedStatement::bind(const QString& name, const QVariant& value) {
    // A null QString is swapped for an empty one, so it is stored as empty text and not as NULL.
    const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
    m_query.bindValue(':' + name, nullText ? QVariant(QStringLiteral("")) : value);
    return *this;
}

void PreparedStatement::exec() {
    LockWait::refuseInsideAWait();
    // Lists open on the connection keep the rows they showed, as before any write.
    Query::readInLiveResults(Tdbhouse::ConnectionName);
    if (!m_query.exec()) throw DatabaseErrorOf(m_query.lastError());
}
