#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Query;

// Rows as this copy of the program read them, every column, so that it can tell later whether
// what is stored is still that. Another copy on the same file may have changed, replaced or
// removed them since, or given their number to another record. Two reads of the same stored rows
// compare equal whatever list or statement read them, as long as both name the same columns in
// the same order (the same "select *" of one table).
class RowsAsRead {
public:
    // A row of the query; the columns named in leftOut are not taken.
    static RowsAsRead row(const Query* query, int row, const QStringList& leftOut = {});
    // The query's current row, none past the last.
    static RowsAsRead currentRow(const Query* query, const QStringList& leftOut = {});
    // Every row of the query, reading in any still to come; the cursor stays where it was.
    static RowsAsRead allRows(const Query* query, const QStringList& leftOut = {});

    // The rows a statement with one parameter reads now on the program's connection, inside the
    // transaction of a write as well, one by one. Straight from the engine, without a list: the
    // check costs a save little. key names a column whose text comes with each row.
    static QList<QPair<QString, RowsAsRead>> storedRows(const QString& sql, const QString& param,
                                                        const QString& value, const QStringList& leftOut = {},
                                                        const QString& key = QString());
    // Finalizes the statements these reads keep prepared; the connection closes only without them.
    static void letGoOfStatements();
    // The same rows taken as one read.
    static RowsAsRead stored(const QString& sql, const QString& param, const QString& value,
                             const QStringList& leftOut = {});

    // Reads taken as one, part after part: a row cannot pass from one part to the next.
    RowsAsRead& operator+=(const RowsAsRead& part);
    // Rows after rows, as if one statement had read them all.
    RowsAsRead& append(const RowsAsRead& rows);

    int rowCount() const { return m_rows; }
    bool operator==(const RowsAsRead& other) const {
        return m_rows == other.m_rows && m_bytes == other.m_bytes;
    }
    bool operator!=(const RowsAsRead& other) const { return !(*this == other); }

private:
    void addRow(const Query* query, int row, const QStringList& leftOut);
    void putNumber(double number);
    void putText(const char16_t* text, qsizetype length);

    // Each cell as a kind and its value, text as UTF-16: alike however it was packed when read.
    QByteArray m_bytes;
    int m_rows = 0;
};

// What this copy itself last stored of a record, under a key of the caller's choosing. A page or
// list read before that store still counts as read: the change since is this copy's own.
namespace OwnStores {
void remember(const QString& key, const RowsAsRead& stored);
// True when the rows are what this copy last stored under the key.
bool holds(const QString& key, const RowsAsRead& stored);
void forget();

// Rows read back inside a write's transaction, remembered once it has committed: a write rolled
// back stored nothing.
class Pending {
public:
    void add(const QString& key, const RowsAsRead& stored) { m_rows.append({key, stored}); }
    void remember() const;

private:
    QList<QPair<QString, RowsAsRead>> m_rows;
};
} // namespace OwnStores

// True when what is stored is what was read, or what this copy itself stored under the key since.
bool StillAsRead(const RowsAsRead& read, const RowsAsRead& stored, const QString& key);

// Reads the rows with the statement (RowsAsRead::stored) and refuses with the message (Ui::refuse)
// unless they are still as read, or, under a non-empty key, as this copy itself stored them since.
void RefuseWhenNotAsRead(const QString& sql, const QString& param, const QString& value,
                         const RowsAsRead& read, const QString& key, const QString& message);
