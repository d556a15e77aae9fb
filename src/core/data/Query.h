#pragma once
#include "core/data/RowStore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;
class QTimer;
struct sqlite3_stmt;

// A named query of the data module. Every use follows one rule: close, clear, add the statement
// in pieces, set parameters by name, then open (select) or execute (anything else).
//
// An opened result is read in chunks as it is used: open() reads the first chunk, and moving on,
// reading a row, a grid scrolling or locate() read further. Rows once read stay in a RowStore, so
// they can be revisited. recordCount() is exact: while rows are still to come it counts them with
// the statement itself instead of reading them.
//
// A result still being read holds a live statement on the connection. That never blocks this
// connection: its writes, commits and rollbacks of data go through, and closing the connection
// finalizes every statement first (closeConnection). Before a statement is executed, the rest of
// every live result of the connection is read in, so a list keeps showing the rows as they were
// when it was opened, and a loop that walks a list while it updates the same table never meets
// its own changes (a row moved on in the list's order would otherwise come round again).
//
// A live statement also holds a read lock on the file, and while any reader holds one, another
// copy of the program on the same file cannot commit a write (it waits for the read to end, see
// LockWait). So once the event loop runs again, an open result is read on
// to its end in short steps between events, and its statement is then let go: a list left standing
// holds no lock for longer than it takes to read it. This copy's own writes read the rest in first
// (InTransaction too): a connection holding a read is refused the write lock without waiting.
//
// A statement run again with the same text keeps its prepared form; only the parameters change.
// A query keeps the last few statements it ran prepared, so a save that gives one query several
// statements in turn, save after save, prepares each only once.
class Query : public QObject {
    Q_OBJECT
public:
    // Rows read at a time: about a few screens of a grid.
    static constexpr int ChunkRows = 256;
    // The longest a step of reading in idle time keeps the window from its events.
    static constexpr int IdleStepMilliseconds = 15;

    explicit Query(const QString& name, QObject* parent = nullptr);
    ~Query() override;

    void setConnectionName(const QString& connection) { m_connection = connection; }
    QString connectionName() const { return m_connection; }

    void close();
    void clear();
    void add(const QString& piece);
    void setSql(const QString& sql); // clear + add
    QString sql() const { return m_lines.join('\n'); }
    // Dates are bound as yyyy-MM-dd text, so stored days compare as whole days.
    void setParam(const QString& name, const QVariant& value);

    void open();
    void execSql();
    int rowsAffected() const { return m_rowsAffected; }

    bool active() const { return m_active; }
    int recordCount() const;
    bool isEmpty() const { return !m_active || fetchedCount() == 0; }
    void first();
    void next();
    bool eof() const { return !m_active || m_current >= fetchedCount(); }
    int recNo() const { return m_current + 1; } // 1-based
    int currentRow() const { return m_current; }
    // Reads on as far as the row when it is not read yet; past the last row is eof.
    void seek(int row);
    // Case-insensitive, partial-key search from the first row; moves there when found.
    bool locate(const QString& field, const QString& value);

    // Rows read so far, and whether more are to come.
    int fetchedCount() const { return m_rows.rowCount(); }
    bool canFetchMore() const { return m_statementLive; }
    void fetchMore(int rows = ChunkRows);
    void fetchAll();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString& field) const;
    QMetaType::Type fieldType(int column) const;
    // A key the database numbers itself on insert (a table's iid read under its own name).
    bool isAutonumber(int column) const;
    QVariant value(const QString& field) const;
    QVariant valueAt(int row, int column) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // A null reads as empty text, 0 or an invalid date, as sums and maxima over no rows must.
    QString asText(const QString& field) const;
    double asFloat(const QString& field) const;
    qint64 asInt(const QString& field) const;
    QDate asDate(const QString& field) const;
    // displayText of the value at row and column, without making a QVariant of it.
    QString textAt(int row, int column) const;
    // The cell at row and column as it is stored, for readers of many cells.
    RowStore::Cell cellAt(int row, int column) const;

    // Display text of a value: numbers in the general form, dates yyyy-MM-dd.
    static QString displayText(const QVariant& v);

    // Closes every query of the connection and finalizes their statements, so the connection
    // itself can be closed.
    static void closeConnection(const QString& connection);
    // Reads in the rest of every result of the connection still being read; a write that does
    // not go through a named query calls it first (see above).
    static void readInLiveResults(const QString& connection);

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    // More rows were read; count is the number read so far.
    void rowsFetched(int count);

private:
    void run(bool select);
    void readOnWhileIdle();
    QString countedSql() const;
    QSqlQuery& prepared();
    void dropStatement();
    void dropStatements();
    void finishStatement();
    void readRows(int rows, bool notify);
    // Reads the next row into the store; false at the end or, with error set, on a failure.
    bool readRow(QSqlError& error);
    void fetchTo(int row) const;
    int countWithStatement() const;
    bool keyMayFollow(int column, const QString& value) const;
    // Reads on as far as the row when the column is one of the result's.
    void fetchToCell(int row, int column) const;
    void bindParams(QSqlQuery& q) const;
    int fieldIndexByName(const QString& field) const;
    void forgetNames() const;

    QString m_connection;
    QStringList m_lines;
    QList<QPair<QString, QVariant>> m_params;

    // The statements prepared on the connection of m_statementHandle, the one run last first; at
    // most KeptStatements, finished (holding no lock) but for the one running.
    struct Prepared {
        QString sql;
        QStringList params;
        std::unique_ptr<QSqlQuery> query;
    };
    static constexpr size_t KeptStatements = 12;
    std::vector<Prepared> m_prepared;
    QSqlQuery* m_statement = nullptr;
    const void* m_statementHandle = nullptr;
    bool m_statementLive = false;
    // Once the driver has handed over a result's first row (which it reads ahead while running
    // the statement), the rest are stepped on SQLite's statement itself.
    sqlite3_stmt* m_stepped = nullptr;
    QTimer* m_idleRead;

    bool m_active = false;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QStringList m_tables; // the table each column comes from, empty for a computed one
    RowStore m_rows;
    int m_current = 0;
    int m_rowsAffected = 0;
    mutable int m_count = -1;
    struct NameSlot {
        QString name;
        int index = -1;
    };
    static constexpr int NameSlots = 256;
    mutable std::vector<NameSlot> m_nameSlots; // allocated on first use
    mutable int m_nameSlotsUsed = 0;
};
