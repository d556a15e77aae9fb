#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// Values bound by parameter name (without the colon).
using RawParams = QList<QPair<QByteArray, QVariant>>;

// One statement straight on SQLite's own API, for the raw figures beside a page's: prepared when
// made, finalized when gone. Throws DatabaseError on a failure.
class RawStatement {
public:
    RawStatement(sqlite3* db, const QString& sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Binds where the statement has the parameter: text, a floating-point or an integer number.
    void bind(const QByteArray& name, const QVariant& value);
    void bind(const RawParams& params);
    // Steps to the end reading every column as its stored type, then resets for the next run.
    // Returns the number of rows.
    int run();
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Prepares, binds, steps to the end reading every column, finalizes.
int StepRaw(sqlite3* db, const QString& sql, const RawParams& params = {});
// A connection of its own straight on the file; throws DatabaseError when it cannot open.
sqlite3* OpenRaw(const QString& path, bool writable = false);
