/*
 * Runs SQL straight on SQLite for the raw figures. A RawStatement is prepared when made, bound by
 * parameter name, stepped to the end by run, reset for the next run, and finalized when gone.
 * StepRaw does the whole cycle once per call, and OpenRaw gives a connection that the caller
 * closes. Each SQLite failure becomes a DatabaseError carrying SQLite's message.
 */
#include "RawStatement.h"
#include "core/Errors.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
// sqlite3_errmsg gives the connection's latest error, so this is called right after the call that
// failed.
[[noreturn]] void fail(sqlite3* db) {
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}
} // namespace

RawStatement::RawStatement(sqlite3* db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) fail(db);
}

RawStatement::~RawStatement() {
    sqlite3_finalize(m_stmt);
}

void RawStatement::bind(const QByteArray& name, const QVariant& value) {
    // The name gets its colon here, so "id" is looked up as ":id". Index 0 means the SQL has no
    // such parameter, and the value is skipped.
    const int index = sqlite3_bind_parameter_index(m_stmt, ":" + name);
    if (index == 0) return;
    switch (value.typeId()) {
    case QMetaType::Double:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which dies with this block.
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void RawStatement::bind(const RawParams& params) {
    for (const auto& [name, value] : params)
        bind(name, value);
}

int RawStatement::run() {
    int rows = 0;
    const int columns = sqlite3_column_count(m_stmt);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            switch (sqlite3_column_type(m_stmt, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(m_stmt, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, c));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(m_stmt, c));
                break;
            default:
                break;
            }
    }
    // The reset comes before the check, so a statement whose step failed is still ready for the
    // next run.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE) fail(sqlite3_db_handle(m_stmt));
    return rows;
}

int StepRaw(sqlite3* db, const QString& sql, const RawParams& params) {
    RawStatement statement(db, sql);
    statement.bind(params);
    return statement.run();
}

sqlite3* OpenRaw(const QString& path, bool writable) {
    sqlite3* db = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    // Without SQLITE_OPEN_CREATE, a missing file fails instead of creating an empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DatabaseError(why);
    }
    return db;
}
