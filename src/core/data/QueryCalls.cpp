#include "core/data/QueryCalls.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/LockWait.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
void prepare(Query* query, const QStringList& pieces, const QueryParams& params) {
    query->close();
    query->clear();
    for (const QString& piece : pieces)
        query->add(piece);
    for (const auto& [name, value] : params)
        query->setParam(name, BoundValue(value));
}
} // namespace

QVariant BoundValue(const QVariant& value) {
    const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
    return nullText ? QVariant(QStringLiteral("")) : value;
}

void AddFilter(std::initializer_list<Query*> queries, const QString& piece, const QString& param,
               const QVariant& value) {
    for (Query* q : queries) {
        q->add(piece);
        q->setParam(param, BoundValue(value));
    }
}

void OpenQuery(Query* query, const QString& sql, const QueryParams& params) {
    prepare(query, {sql}, params);
    query->open();
}

void ExecQuery(Query* query, const QString& sql, const QueryParams& params) {
    ExecQuery(query, QStringList{sql}, params);
}

void ExecQuery(Query* query, const QStringList& pieces, const QueryParams& params) {
    prepare(query, pieces, params);
    query->execSql();
}

QString AmountText(const Query* query, const QString& field) {
    return query->isNull(field) ? QString() : Numbers::formatAmount(query->asFloat(field));
}

qint64 CountOnQcx(const QString& sql, const QueryParams& params) {
    OpenQuery(dbhouse->qcx, sql, params);
    return dbhouse->qcx->asInt("expr1001");
}

void RunTransaction(const QString& begin, const std::function<void()>& statements) {
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    LockWait::refuseInsideAWait();
    QSqlQuery start(db);
    if (!start.exec(begin)) throw DatabaseErrorOf(start.lastError());
    try {
        Ui::HoldRefusals hold;
        statements();
        if (!db.commit()) throw DatabaseErrorOf(db.lastError());
    } catch (const Ui::HeldRefusal& refusal) {
        db.rollback();
        refusal.show();
    } catch (...) {
        db.rollback();
        throw;
    }
}

void InTransaction(const std::function<void()>& statements) {
    // A list of ours still being read holds a read lock; asking for the write lock while holding
    // one is refused at once whenever another copy is writing (two such copies would wait for each
    // other for ever), so the save would not wait as saves do. The lists are read in first.
    Query::readInLiveResults(Tdbhouse::ConnectionName);
    // Every transaction here writes. Taking the write lock at the start means a copy of the
    // program that reads a number and then stores it cannot meet another that read the same
    // number meanwhile, and a busy file is met before any work is done.
    RunTransaction(QStringLiteral("BEGIN IMMEDIATE"), statements);
}
