#pragma once
#include <QSqlDatabase>
#include <QStringList>

// The tables of pkwDemo.mdb. Text columns ignore letter case; dates are yyyy-MM-dd text.
namespace Schema {
QStringList createStatements();
// The statement that creates one table, and those that create its indexes. Throw DatabaseError
// for a table the program does not have.
QString createTableStatement(const QString& table);
QStringList createIndexStatements(const QString& table);
// Creates every table and index on an empty database, with the first dictionary values and
// the built-in administrator "086" (whose password is set at the first start).
void create(QSqlDatabase& db);
// Adds the indexes a file made by an earlier version lacks.
void ensureIndexes(QSqlDatabase& db);
// A table's columns as its CREATE statement lists them ("djh TEXT COLLATE NOCASE, ..."). Throws
// DatabaseError for a table the program does not have.
QString columnDefinitions(const QString& table);
// A table's column names in the order of its CREATE statement. Throws DatabaseError for a table
// the program does not have.
QStringList columnNames(const QString& table);
// The tables a database of this program must hold (a restore checks for them).
QStringList tableNames();
bool hasProgramTables(QSqlDatabase& db);
// True when every table of the program has every column the program uses, generated ones
// included: a restore reads them by name.
bool hasProgramColumns(QSqlDatabase& db);
} // namespace Schema
