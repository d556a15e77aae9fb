/*
 * Records rows as a flat byte string so that a later read of the same rows can be compared with
 * it. Each row is an 'R' mark followed by one tagged entry per kept column: 'I' a 64-bit integer,
 * 'D' a double, 'T' UTF-16 text after its length, 'B' bytes after their length, 'N' null. Rows
 * come either from a Query already read (row, currentRow, allRows) or straight from the file
 * through a cached SQLite statement (storedRows, stored). RefuseWhenNotAsRead reads the rows again
 * and calls Ui::refuse when they differ from what was read, unless OwnStores holds exactly those
 * stored rows under the key.
 */
#include "core/data/RowsAsRead.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/Query.h"
#include "core/data/Tdbhouse.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {
// Copies the value's bytes as they lie in memory, in the machine's byte order and at the type's
// full width.
template <typename T> void put(QByteArray& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The few statements of the checks, prepared once on the connection: a check then costs a save
// little more than reading its rows. Let go of before the connection closes.
struct Prepared {
    // The handle the cached statements were prepared on; null while none are held.
    sqlite3* db = nullptr;
    QHash<QString, sqlite3_stmt*> statements;
};
Prepared& prepared() {
    static Prepared p;
    return p;
}

sqlite3_stmt* preparedStatement(const QString& sql) {
    sqlite3* db = dbhouse ? dbhouse->handle() : nullptr;
    if (!db) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    Prepared& p = prepared();
    // A different handle makes every cached statement belong to another connection, so all of them
    // are finalized and the cache restarts for this handle.
    if (p.db != db) {
        RowsAsRead::letGoOfStatements();
        p.db = db;
    }
    // Taking a reference inserts a null entry for a new text; after a failed prepare that entry is
    // removed, so the next call tries again instead of returning null.
    sqlite3_stmt*& statement = p.statements[sql];
    if (!statement && sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT,
                                           &statement, nullptr) != SQLITE_OK) {
        p.statements.remove(sql);
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return statement;
}

// Stored rows remembered by key; StillAsRead also accepts stored rows equal to the ones remembered
// under their key.
QHash<QString, RowsAsRead>& ownStores() {
    static QHash<QString, RowsAsRead> stores;
    return stores;
}
} // namespace

RowsAsRead RowsAsRead::row(const Query* query, int row, const QStringList& leftOut) {
    RowsAsRead rows;
    rows.addRow(query, row, leftOut);
    return rows;
}

RowsAsRead RowsAsRead::currentRow(const Query* query, const QStringList& leftOut) {
    // At eof the result holds no rows and no bytes.
    return query->eof() ? RowsAsRead() : row(query, query->currentRow(), leftOut);
}

RowsAsRead RowsAsRead::allRows(const Query* query, const QStringList& leftOut) {
    RowsAsRead rows;
    // An inactive query gives an empty result.
    if (!query->active()) return rows;
    const int count = query->recordCount();
    for (int row = 0; row < count; ++row)
        rows.addRow(query, row, leftOut);
    return rows;
}

// A part is framed by a 'P' mark and its row count, so the result differs from the same rows
// joined with append. Example: adding a 2-row part writes 'P', 2, then its two 'R' rows.
RowsAsRead& RowsAsRead::operator+=(const RowsAsRead& part) {
    put(m_bytes, 'P');
    put(m_bytes, qint32(part.m_rows));
    m_bytes += part.m_bytes;
    m_rows += part.m_rows;
    return *this;
}

// A whole number reads the same whether the file gave it as an integer or as a real.
void RowsAsRead::putNumber(double number) {
    // Example: 12.0 is written as 'I' 12, the same bytes as an integer 12 read from the file; 12.5
    // is written as 'D'. At 2^53 and above a whole real stays 'D'.
    if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
        put(m_bytes, 'I');
        put(m_bytes, qint64(number));
        return;
    }
    put(m_bytes, 'D');
    put(m_bytes, number);
}

void RowsAsRead::putText(const char16_t* text, qsizetype length) {
    put(m_bytes, 'T');
    // The length counts characters; the text that follows takes two bytes each.
    put(m_bytes, qint64(length));
    m_bytes.append(reinterpret_cast<const char*>(text), length * 2);
}

void RowsAsRead::addRow(const Query* query, int row, const QStringList& leftOut) {
    const QStringList fields = query->fieldNames();
    put(m_bytes, 'R');
    std::u16string widened;
    for (int column = 0; column < fields.size(); ++column) {
        // Left-out columns leave no entry, so both reads of a comparison must be given the same
        // leftOut, matched without regard to case.
        if (leftOut.contains(fields[column], Qt::CaseInsensitive)) continue;
        const RowStore::Cell cell = query->cellAt(row, column);
        switch (cell.kind) {
        case RowStore::Cell::Integer:
            put(m_bytes, 'I');
            put(m_bytes, cell.integer);
            break;
        case RowStore::Cell::Number:
            putNumber(cell.number);
            break;
        case RowStore::Cell::Latin1:
            // Latin-1 cells are widened to UTF-16 so they give the same bytes as text that
            // storedRows reads through sqlite3_column_text16.
            widened.resize(size_t(cell.length));
            for (qsizetype i = 0; i < cell.length; ++i)
                widened[size_t(i)] = char16_t(static_cast<unsigned char>(cell.text[i]));
            putText(widened.data(), cell.length);
            break;
        case RowStore::Cell::Utf16:
            widened.resize(size_t(cell.length));
            std::memcpy(widened.data(), cell.text, size_t(cell.length) * 2);
            putText(widened.data(), cell.length);
            break;
        case RowStore::Cell::Other: {
            // Any other kind is written as its QVariant's byte array.
            const QByteArray value = query->valueAt(row, column).toByteArray();
            put(m_bytes, 'B');
            put(m_bytes, qint64(value.size()));
            m_bytes += value;
            break;
        }
        case RowStore::Cell::Null:
        // A missing cell and a null both give 'N'.
        case RowStore::Cell::Missing:
            put(m_bytes, 'N');
            break;
        }
    }
    ++m_rows;
}

QList<QPair<QString, RowsAsRead>> RowsAsRead::storedRows(const QString& sql, const QString& param,
                                                         const QString& value, const QStringList& leftOut,
                                                         const QString& key) {
    // The statement is shared through the cache; the Reset guard resets it and clears its bindings
    // on return and on a throw alike.
    sqlite3_stmt* statement = preparedStatement(sql);
    // Reset however the reading ends: a statement left standing would hold a read lock.
    struct Reset {
        sqlite3_stmt* statement;
        ~Reset() {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    } reset{statement};
    // The parameter is found by the name ':' plus param; the value is bound as UTF-16 and copied
    // by SQLite (SQLITE_TRANSIENT).
    const QByteArray name = ':' + param.toUtf8();
    sqlite3_bind_text16(statement, sqlite3_bind_parameter_index(statement, name.constData()), value.utf16(),
                        int(value.size() * 2), SQLITE_TRANSIENT);

    const int columns = sqlite3_column_count(statement);
    std::vector<bool> taken(size_t(columns), true);
    int keyColumn = -1;
    for (int c = 0; c < columns; ++c) {
        const QString column = QString::fromUtf8(sqlite3_column_name(statement, c));
        taken[size_t(c)] = !leftOut.contains(column, Qt::CaseInsensitive);
        // An empty key leaves keyColumn at -1; when several columns match, the last one wins.
        if (!key.isEmpty() && column.compare(key, Qt::CaseInsensitive) == 0) keyColumn = c;
    }
    QList<QPair<QString, RowsAsRead>> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        RowsAsRead row;
        put(row.m_bytes, 'R');
        for (int c = 0; c < columns; ++c) {
            if (!taken[size_t(c)]) continue;
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                put(row.m_bytes, 'I');
                put(row.m_bytes, qint64(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                row.putNumber(sqlite3_column_double(statement, c));
                break;
            case SQLITE_NULL:
                put(row.m_bytes, 'N');
                break;
            case SQLITE_BLOB: {
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, c));
                const int n = sqlite3_column_bytes(statement, c);
                put(row.m_bytes, 'B');
                put(row.m_bytes, qint64(n));
                row.m_bytes.append(blob, n);
                break;
            }
            default: // text, as the driver and the lists decode it
                row.putText(static_cast<const char16_t*>(sqlite3_column_text16(statement, c)),
                            sqlite3_column_bytes16(statement, c) / 2);
            }
        }
        row.m_rows = 1;
        // The key is read as text whatever the column's type, and is empty when no key column was
        // found.
        const QString keyText =
            keyColumn < 0 ? QString()
                          : QString::fromUtf16(
                                static_cast<const char16_t*>(sqlite3_column_text16(statement, keyColumn)),
                                sqlite3_column_bytes16(statement, keyColumn) / 2);
        rows.append({keyText, row});
    }
    // Any result of stepping other than SQLITE_DONE throws, and the guard still resets the
    // statement.
    if (step != SQLITE_DONE) throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(dbhouse->handle())));
    return rows;
}

void RowsAsRead::letGoOfStatements() {
    Prepared& p = prepared();
    // Finalizes every cached statement and forgets the handle, so a later preparedStatement
    // prepares again.
    for (sqlite3_stmt* statement : std::as_const(p.statements))
        sqlite3_finalize(statement);
    p.statements.clear();
    p.db = nullptr;
}

RowsAsRead RowsAsRead::stored(const QString& sql, const QString& param, const QString& value,
                              const QStringList& leftOut) {
    RowsAsRead all;
    // The keys are dropped and the rows joined flat, with no 'P' framing.
    for (const auto& [key, row] : storedRows(sql, param, value, leftOut))
        all.append(row);
    return all;
}

RowsAsRead& RowsAsRead::append(const RowsAsRead& rows) {
    m_bytes += rows.m_bytes;
    m_rows += rows.m_rows;
    return *this;
}

void OwnStores::remember(const QString& key, const RowsAsRead& stored) {
    ownStores().insert(key, stored);
}

bool OwnStores::holds(const QString& key, const RowsAsRead& stored) {
    const auto it = ownStores().constFind(key);
    // True only when the key is present and its remembered rows are equal byte for byte.
    return it != ownStores().constEnd() && *it == stored;
}

void OwnStores::forget() {
    ownStores().clear();
}

void OwnStores::Pending::remember() const {
    for (const auto& [key, stored] : m_rows)
        OwnStores::remember(key, stored);
}

bool StillAsRead(const RowsAsRead& read, const RowsAsRead& stored, const QString& key) {
    return stored == read || OwnStores::holds(key, stored);
}

void RefuseWhenNotAsRead(const QString& sql, const QString& param, const QString& value,
                         const RowsAsRead& read, const QString& key, const QString& message) {
    // The stored rows are read again with no columns left out.
    if (!StillAsRead(read, RowsAsRead::stored(sql, param, value), key)) Ui::refuse(message);
}
