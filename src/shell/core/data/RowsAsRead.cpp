/*
 * Turns query rows into one byte record of tagged values, so that two readings of the same rows
 * can be compared for equality. Each row starts with 'R', and each kept column adds a tag ('I',
 * 'D', 'T', 'B' or 'N') and its payload. += joins parts under a 'P' header that carries their row
 * count. OwnStores keeps a program-wide map from key to rows the program stored itself.
 * StillAsRead accepts a new reading that equals either the first reading or the record remembered
 * under its key.
 */
#include "shell/core/data/RowsAsRead.h"
#include "shell/core/Ui.h"
#include "shell/core/data/Query.h"

#include <QHash>
#include <cmath>
#include <cstring>

namespace {
template <typename T> void put(QByteArray& bytes, T value) {
    // Copies the value's in-memory bytes, so the record follows the platform's byte order and type
    // sizes.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putText(QByteArray& bytes, const RowStore::Cell& cell) {
    put(bytes, 'T');
    put(bytes, qint64(cell.length));
    if (cell.kind == RowStore::Cell::Utf16) {
        bytes.append(cell.text, cell.length * 2);
        return;
    }
    // Latin-1 bytes are widened one by one to UTF-16 code units, so the same text gives the same
    // bytes in either stored form. The cast to unsigned char keeps bytes above 127 from
    // sign-extending.
    for (qsizetype i = 0; i < cell.length; ++i)
        put(bytes, char16_t(static_cast<unsigned char>(cell.text[i])));
}

// A whole number reads the same whether the file gave it as an integer or as a real.
void putNumber(QByteArray& bytes, double number) {
    // Below 2^53 every integer is exact in a double. For example, 12.0 is written as 'I' 12, just
    // like an integer cell, while 12.5 is written as 'D'.
    if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
        put(bytes, 'I');
        put(bytes, qint64(number));
        return;
    }
    put(bytes, 'D');
    put(bytes, number);
}

QHash<QString, RowsAsRead>& ownStores() {
    // Built on first use and shared by every caller in the process.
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
    // A query at eof gives an empty record with no rows.
    return query->eof() ? RowsAsRead() : row(query, query->currentRow(), leftOut);
}

RowsAsRead RowsAsRead::allRows(const Query* query, const QStringList& leftOut) {
    RowsAsRead rows;
    // A query that is not open gives an empty record, not an error.
    if (!query->active()) return rows;
    const int count = query->recordCount();
    for (int row = 0; row < count; ++row)
        rows.addRow(query, row, leftOut);
    return rows;
}

RowsAsRead& RowsAsRead::operator+=(const RowsAsRead& part) {
    // The header and count mark where each part begins: a one-row part followed by a two-row part
    // gives different bytes from the two-row part followed by the one-row part.
    put(m_bytes, 'P');
    put(m_bytes, qint32(part.m_rows));
    m_bytes += part.m_bytes;
    m_rows += part.m_rows;
    return *this;
}

void RowsAsRead::addRow(const Query* query, int row, const QStringList& leftOut) {
    const QStringList fields = query->fieldNames();
    put(m_bytes, 'R');
    for (int column = 0; column < fields.size(); ++column) {
        // Left-out columns are matched without regard to case and leave no tag, so they never
        // affect a comparison.
        if (leftOut.contains(fields[column], Qt::CaseInsensitive)) continue;
        const RowStore::Cell cell = query->cellAt(row, column);
        switch (cell.kind) {
        case RowStore::Cell::Integer:
            put(m_bytes, 'I');
            put(m_bytes, cell.integer);
            break;
        case RowStore::Cell::Number:
            putNumber(m_bytes, cell.number);
            break;
        case RowStore::Cell::Latin1:
        case RowStore::Cell::Utf16:
            putText(m_bytes, cell);
            break;
        case RowStore::Cell::Other: {
            const QByteArray value = query->valueAt(row, column).toByteArray();
            put(m_bytes, 'B');
            // The length is written before the bytes, so that adjacent values cannot run together.
            put(m_bytes, qint64(value.size()));
            m_bytes += value;
            break;
        }
        case RowStore::Cell::Null:
        // Null and Missing both write 'N', so they compare equal.
        case RowStore::Cell::Missing:
            put(m_bytes, 'N');
            break;
        }
    }
    ++m_rows;
}

void OwnStores::remember(const QString& key, const RowsAsRead& stored) {
    ownStores().insert(key, stored);
}

bool OwnStores::holds(const QString& key, const RowsAsRead& stored) {
    const auto it = ownStores().constFind(key);
    // True only when the key is remembered and its record compares equal to the stored rows.
    return it != ownStores().constEnd() && *it == stored;
}

void OwnStores::forget() {
    ownStores().clear();
}

void OwnStores::Pending::remember() const {
    // QHash::insert replaces any record already held under the same key.
    for (const auto& [key, stored] : m_rows)
        OwnStores::remember(key, stored);
}

bool StillAsRead(const RowsAsRead& read, const RowsAsRead& stored, const QString& key) {
    return stored == read || OwnStores::holds(key, stored);
}

void RefuseWhenNotAsRead(Query* query, const QString& sql, const QueryParams& params, const RowsAsRead& read,
                         const QString& key, const QString& message) {
    OpenQuery(query, sql, params);
    const RowsAsRead stored = RowsAsRead::allRows(query);
    // The query is closed before the check, so it is not left open whether or not refuse returns.
    query->close();
    if (!StillAsRead(read, stored, key)) Ui::refuse(message);
}
