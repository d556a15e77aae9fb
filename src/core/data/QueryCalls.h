#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>

class Query;

// Values bound by name, in the order given.
using QueryParams = QList<QPair<QString, QVariant>>;

// The access rule in one call: close the query, give it the statement, bind the values, then
// open it (select) or execute it. An empty text is bound as empty text, never as NULL: the rows
// are looked up again with '=', which finds no NULL.
void OpenQuery(Query* query, const QString& sql, const QueryParams& params = {});
void ExecQuery(Query* query, const QString& sql, const QueryParams& params = {});
// The same with a statement given in pieces, each added to the query as a line of its own.
void ExecQuery(Query* query, const QStringList& pieces, const QueryParams& params = {});
// A value as every call here binds it: an empty text as empty text, never as NULL.
QVariant BoundValue(const QVariant& value);
// Appends a filter's piece to each query and binds its value there, so that a list and its totals
// select the same rows.
void AddFilter(std::initializer_list<Query*> queries, const QString& piece, const QString& param,
               const QVariant& value);
// An amount of the current row as a field shows it (Numbers::formatAmount); empty when null.
QString AmountText(const Query* query, const QString& field);
// Reads the count a statement names "expr1001" on qcx; qcx stays open.
qint64 CountOnQcx(const QString& sql, const QueryParams& params);
// Runs the statements in a transaction of the program's connection begun with `begin`: all of them
// stay, or none. A refusal met inside is shown once the transaction has been rolled back.
void RunTransaction(const QString& begin, const std::function<void()>& statements);
// Runs the statements inside one transaction of the connection: all of them stay, or none, and
// the error that stopped them goes on to the caller. The transaction holds the write lock from
// its start (BEGIN IMMEDIATE), so what it reads stays true until it commits.
void InTransaction(const std::function<void()>& statements);
