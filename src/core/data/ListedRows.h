#pragma once
#include "core/data/RowsAsRead.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class Query;

// What a write is told when a row it acts on is no longer the one its list showed.
extern const QString ListedRowChangedMessage;

// Rows chosen in a list, every column as the list read them, for a write that names them by a key
// column. Meanwhile another copy on the same file may have changed or removed them, or given their
// key to another record (a restore starts the numbering again), so the write compares them with
// what is stored inside its own transaction. A row alike in every column is the same record. The
// list reads the table with "select *", so that it and the check name the same columns.
class ListedRows {
public:
    ListedRows(const QString& table, const QString& keyColumn);
    // The list's current row; none when the list is closed, empty or past its last row.
    static ListedRows currentRow(const Query* list, const QString& table, const QString& keyColumn);

    void add(const Query* list, int row);
    bool isEmpty() const { return m_rows.isEmpty(); }
    QStringList keys() const;

    // Inside the write's transaction: refuses with the message, shown once it has rolled back,
    // unless every row is stored as listed, or as this copy itself stored it since (OwnStores,
    // under ownStoreKey).
    void refuseWhenChanged(const QString& message = ListedRowChangedMessage) const;
    QString ownStoreKey(const QString& key) const;

private:
    QString m_table;
    QString m_keyColumn;
    QString m_sql;
    QList<QPair<QString, RowsAsRead>> m_rows;
};

// The write that acts on rows chosen in a list: one transaction (InTransaction) that writes only
// when every row is still as listed.
void WriteListedRows(const ListedRows& rows, const std::function<void()>& write,
                     const QString& message = ListedRowChangedMessage);
