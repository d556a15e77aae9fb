#include "Query.h"
#include "Errors.h"
#include "Numbers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

Query::Query(const QString& name, QObject* parent) : QObject(parent), m_connection("democnn") {
    setObjectName(name);
}

void Query::close() {
    const bool was = m_active;
    m_active = false;
    m_rows.clear();
    m_fields.clear();
    m_types.clear();
    m_tables.clear();
    m_current = 0;
    if (was) emit closed();
}

void Query::clear() {
    m_lines.clear();
    m_params.clear();
}

void Query::add(const QString& piece) {
    m_lines.append(piece);
}

void Query::setSql(const QString& sql) {
    clear();
    add(sql);
}

void Query::setParam(const QString& name, const QVariant& value) {
    QVariant v = value;
    if (v.typeId() == QMetaType::QDate)
        v = v.toDate().toString("yyyy-MM-dd");
    else if (v.typeId() == QMetaType::QDateTime)
        v = v.toDateTime().date().toString("yyyy-MM-dd");
    for (auto& p : m_params)
        if (p.first == name) {
            p.second = v;
            return;
        }
    m_params.append({name, v});
}

void Query::open() {
    run(true);
}
void Query::execSql() {
    run(false);
}

void Query::run(bool select) {
    close();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql())) throw DatabaseError(q.lastError().text());
    for (const auto& p : m_params)
        q.bindValue(':' + p.first, p.second);
    if (!q.exec()) throw DatabaseError(q.lastError().text());
    m_rowsAffected = q.numRowsAffected();
    if (!select) return;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_fields.append(rec.fieldName(i));
        m_types.append(QMetaType::Type(rec.field(i).metaType().id()));
        m_tables.append(rec.field(i).tableName());
    }
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = q.value(i);
        m_rows.append(std::move(row));
    }
    if (q.lastError().isValid()) throw DatabaseError(q.lastError().text());
    m_active = true;
    m_current = 0;
    emit opened();
}

void Query::first() {
    seek(0);
}
void Query::next() {
    seek(m_current + 1);
}

void Query::seek(int row) {
    if (row < 0) row = 0;
    if (row > m_rows.size()) row = int(m_rows.size());
    if (row == m_current) return;
    m_current = row;
    emit currentChanged(row);
}

bool Query::locate(const QString& field, const QString& value) {
    const int col = fieldIndex(field);
    if (col < 0) return false;
    for (int r = 0; r < m_rows.size(); ++r)
        if (displayText(m_rows[r][col]).startsWith(value, Qt::CaseInsensitive)) {
            seek(r);
            return true;
        }
    return false;
}

int Query::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QMetaType::Type Query::fieldType(int column) const {
    return column >= 0 && column < m_types.size() ? m_types[column] : QMetaType::UnknownType;
}

bool Query::isAutonumber(int column) const {
    if (column < 0 || column >= m_tables.size() || m_tables[column].isEmpty()) return false;
    // Asked of the table only when wanted: most results never need it.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) return false;
    const QSqlRecord table = db.record(m_tables[column]);
    const int index = table.indexOf(m_fields[column]);
    return index >= 0 && table.field(index).isAutoValue();
}

QVariant Query::valueAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size()) return {};
    return m_rows[row][column];
}

QVariant Query::value(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) throw DatabaseError(QStringLiteral("字段 %1 不存在").arg(field));
    if (eof()) throw DatabaseError(QStringLiteral("没有当前记录"));
    return m_rows[m_current][col];
}

QString Query::displayText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Numbers::formatGeneral(v.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return v.toDate().toString("yyyy-MM-dd");
    default:
        return v.toString();
    }
}

QString Query::asText(const QString& field) const {
    return displayText(value(field));
}

double Query::asFloat(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return Numbers::toFloat(v.toString());
    return v.toDouble();
}

qint64 Query::asInt(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok) throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(v.toString()));
    return n;
}

QDate Query::asDate(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull() || v.toString().isEmpty()) return {};
    return Numbers::toDate(v.toString().left(10));
}
