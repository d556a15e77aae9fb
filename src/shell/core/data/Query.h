#pragma once
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A named query of the data module. Every use follows one rule: close, clear, add the statement
// in pieces, set parameters by name, then open (select) or execute (anything else).
// An opened result is held whole, so RecordCount is exact and rows can be revisited.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(const QString& name, QObject* parent = nullptr);

    void setConnectionName(const QString& connection) { m_connection = connection; }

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
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return !m_active || m_rows.isEmpty(); }
    void first();
    void next();
    bool eof() const { return !m_active || m_current >= m_rows.size(); }
    int recNo() const { return m_current + 1; } // 1-based
    int currentRow() const { return m_current; }
    void seek(int row);
    // Case-insensitive, partial-key search from the first row; moves there when found.
    bool locate(const QString& field, const QString& value);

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

    // Display text of a value: numbers in the general form, dates yyyy-MM-dd.
    static QString displayText(const QVariant& v);

signals:
    void opened();
    void closed();
    void currentChanged(int row);

private:
    void run(bool select);
    QString m_connection;
    QStringList m_lines;
    QList<QPair<QString, QVariant>> m_params;
    bool m_active = false;
    QStringList m_fields;
    QVector<QMetaType::Type> m_types;
    QStringList m_tables; // the table each column comes from, empty for a computed one
    QVector<QVector<QVariant>> m_rows;
    int m_current = 0;
    int m_rowsAffected = 0;
};
