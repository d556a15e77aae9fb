#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class Query;

// Values bound by name, in the order given.
using QueryParams = QList<QPair<QString, QVariant>>;

// The access rule in one call: close the query, give it the statement, bind the values, then
// open it (select) or execute it. An empty text is bound as empty text, never as NULL: the rows
// are looked up again with '=', which finds no NULL.
void OpenQuery(Query* query, const QString& sql, const QueryParams& params = {});
void ExecQuery(Query* query, const QString& sql, const QueryParams& params = {});
// Reads the count a statement names "expr1001" on qcx; qcx stays open.
qint64 CountOnQcx(const QString& sql, const QueryParams& params);
// Runs the statements inside one transaction of the connection: all of them stay, or none, and
// the error that stopped them goes on to the caller.
void InTransaction(const std::function<void()>& statements);
