/*
 * Records chosen rows by key, with every column as the list read them. Inside the writing
 * transaction, each row is checked against what is stored, keyed by the per-row query built from
 * table and key column, before the write runs. A row changed by this copy itself is recognised
 * through ownStoreKey.
 */
#include "core/data/ListedRows.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/Query.h"
#include "core/data/QueryCalls.h"

const QString ListedRowChangedMessage =
    QStringLiteral("该记录已被其他用户修改或已不存在，请重新查询后再操作。");

ListedRows::ListedRows(const QString& table, const QString& keyColumn)
    : m_table(table), m_keyColumn(keyColumn),
      m_sql(QStringLiteral("select * from %1 where %2= :%2 ").arg(table, keyColumn)) {}

ListedRows ListedRows::currentRow(const Query* list, const QString& table, const QString& keyColumn) {
    ListedRows rows(table, keyColumn);
    if (list->active() && !list->isEmpty() && !list->eof()) rows.add(list, list->currentRow());
    return rows;
}

void ListedRows::add(const Query* list, int row) {
    const int key = list->fieldIndex(m_keyColumn);
    // Without the key column there is no key to check the row by, so add throws rather than record
    // the row.
    if (key < 0) throw DatabaseError(QStringLiteral("字段 %1 不存在").arg(m_keyColumn));
    m_rows.append({list->textAt(row, key), RowsAsRead::row(list, row)});
}

QStringList ListedRows::keys() const {
    QStringList keys;
    keys.reserve(m_rows.size());
    for (const auto& [key, row] : m_rows)
        keys.append(key);
    return keys;
}

QString ListedRows::ownStoreKey(const QString& key) const {
    return QStringLiteral("%1 %2=%3").arg(m_table, m_keyColumn, key);
}

void ListedRows::refuseWhenChanged(const QString& message) const {
    for (const auto& [key, row] : m_rows)
        RefuseWhenNotAsRead(m_sql, m_keyColumn, key, row, ownStoreKey(key), message);
}

void WriteListedRows(const ListedRows& rows, const std::function<void()>& write, const QString& message) {
    // The check and the write share one transaction, so the rows cannot change between them.
    InTransaction([&] {
        rows.refuseWhenChanged(message);
        write();
    });
}
