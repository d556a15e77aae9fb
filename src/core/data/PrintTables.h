#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// The print tables x_djbdy (receipts) and x_tkdyb (refund vouchers) and the statistics work table
// x_xmtjb belong to the connection that fills them. Each connection gets TEMP tables of the same
// names and columns when it opens, and SQLite looks an unqualified name up in TEMP first: the
// statements that fill and read them stay as they are, what a copy of the program prints is what
// it wrote whatever another copy prints meanwhile, and the shared file's own tables of these
// names are never written.
namespace PrintTables {
QStringList names();
// Gives the open connection its own empty tables; one that has them keeps them. Throws
// DatabaseError.
void create(QSqlDatabase& db);
// Runs statements that write only these tables, all of them or none, on the program's connection.
// Unlike InTransaction it takes no lock of the shared file for the writes (they never reach it),
// so a print or a statistics run neither waits for another copy's save nor holds one up; what the
// statements read of the file is one state of it. A refusal is shown after the rollback.
void inTransaction(const std::function<void()>& statements);
} // namespace PrintTables
