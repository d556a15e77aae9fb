#include "core/data/Query.h"
#include "core/Errors.h"
#include "core/data/LockWait.h"
#include "core/data/SqlError.h"
#include "core/text/Numbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimer>
#include <algorithm>
#include <sqlite3.h>

namespace {
// Every query of the process, so that a write can first read in the live results of its
// connection, and closing a connection can finalize their statements.
std::vector<Query*>& allQueries() {
    static std::vector<Query*> queries;
    return queries;
}

// The connection's handle: a connection closed and opened again has another one, and a
// statement prepared on the old one is gone.
const void* handleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() ? *static_cast<void* const*>(h.constData()) : nullptr;
}

// SQLite's statement under the driver's, null for another driver.
sqlite3_stmt* sqliteStatementOf(const QSqlQuery& q) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The error the driver reports for a failed step, in its words.
QSqlError stepError(sqlite3_stmt* statement, int result) {
    if (result == SQLITE_ERROR || result == SQLITE_CONSTRAINT) result = sqlite3_reset(statement);
    const auto* why = static_cast<const QChar*>(sqlite3_errmsg16(sqlite3_db_handle(statement)));
    const QSqlError error(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), QString(why),
                          QSqlError::ConnectionError, QString::number(result));
    sqlite3_reset(statement);
    return error;
}
} // namespace

Query::Query(const QString& name, QObject* parent)
    : QObject(parent), m_connection("democnn"), m_idleRead(new QTimer(this)) {
    setObjectName(name);
    allQueries().push_back(this);
    m_idleRead->setInterval(0);
    connect(m_idleRead, &QTimer::timeout, this, &Query::readOnWhileIdle);
}

Query::~Query() {
    auto& all = allQueries();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Query::close() {
    const bool was = m_active;
    finishStatement();
    m_active = false;
    m_rows.reset();
    m_fields.clear();
    m_fieldIndex.clear();
    forgetNames();
    m_tables.clear();
    m_current = 0;
    m_count = -1;
    if (was) emit closed();
}

void Query::closeConnection(const QString& connection) {
    const std::vector<Query*> all = allQueries();
    for (Query* q : all)
        if (q->m_connection == connection) {
            q->close();
            q->dropStatements();
        }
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

void Query::bindParams(QSqlQuery& q) const {
    for (const auto& p : m_params)
        q.bindValue(':' + p.first, p.second);
}

QSqlQuery& Query::prepared() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("数据库连接未打开"));
    const QString text = sql();
    QStringList names;
    names.reserve(m_params.size());
    for (const auto& p : m_params)
        names.append(p.first);
    const void* handle = handleOf(db);
    if (m_statementHandle != handle) {
        // Prepared on a connection closed since.
        dropStatements();
        m_statementHandle = handle;
    }
    finishStatement();
    m_statement = nullptr;
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
        if (it->sql == text && it->params == names) {
            std::rotate(m_prepared.begin(), it, it + 1);
            m_statement = m_prepared.front().query.get();
            return *m_statement;
        }
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(text)) throw DatabaseErrorOf(q->lastError());
    if (m_prepared.size() >= KeptStatements) m_prepared.pop_back();
    m_prepared.insert(m_prepared.begin(), Prepared{text, names, std::move(q)});
    m_statement = m_prepared.front().query.get();
    return *m_statement;
}

// The statement that failed is prepared anew when it runs again.
void Query::dropStatement() {
    finishStatement();
    if (m_statement) {
        const QSqlQuery* failed = m_statement;
        m_prepared.erase(std::find_if(m_prepared.begin(), m_prepared.end(),
                                      [failed](const Prepared& p) { return p.query.get() == failed; }));
    }
    m_statement = nullptr;
}

void Query::dropStatements() {
    finishStatement();
    m_statement = nullptr;
    m_prepared.clear();
    m_statementHandle = nullptr;
}

void Query::finishStatement() {
    if (m_statement) m_statement->finish();
    m_statementLive = false;
    m_stepped = nullptr;
    m_idleRead->stop();
}

void Query::readOnWhileIdle() {
    // The connection waits for a lock further down this thread's stack: the rows can wait too.
    if (LockWait::underway()) return;
    QElapsedTimer step;
    step.start();
    try {
        while (m_statementLive && step.elapsed() < IdleStepMilliseconds)
            readRows(ChunkRows, false);
    } catch (const AppError&) {
        // As before a write: a list that cannot be read on is closed rather than kept half read.
        close();
    }
}

void Query::readInLiveResults(const QString& connection) {
    const std::vector<Query*> all = allQueries();
    for (Query* q : all)
        if (q->m_statementLive && q->m_connection == connection) {
            try {
                q->fetchAll();
            } catch (const AppError&) {
                // A list that cannot be read on is closed rather than kept half read; the write
                // goes ahead.
                q->close();
            }
        }
}

void Query::run(bool select) {
    LockWait::refuseInsideAWait();
    close();
    // A list opened before a write keeps the rows it had: see the class comment.
    if (!select) readInLiveResults(m_connection);
    QSqlQuery& q = prepared();
    bindParams(q);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        dropStatement();
        throw DatabaseErrorOf(error);
    }
    m_rowsAffected = q.numRowsAffected();
    if (!select) {
        finishStatement();
        return;
    }
    const QSqlRecord rec = q.record();
    QVector<QMetaType::Type> types;
    for (int i = 0; i < rec.count(); ++i) {
        m_fields.append(rec.fieldName(i));
        types.append(QMetaType::Type(rec.field(i).metaType().id()));
        m_tables.append(rec.field(i).tableName());
    }
    m_rows.reset(types);
    // A name finds the first column of that name in any letter case, as a search from the first
    // column would.
    QHash<QString, int> firstOfFolded;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString folded = m_fields[i].toCaseFolded();
        auto first = firstOfFolded.constFind(folded);
        if (first == firstOfFolded.constEnd()) first = firstOfFolded.insert(folded, i);
        m_fieldIndex.insert(m_fields[i], *first);
    }
    // Listeners of closed() may have looked names up while there were no fields.
    forgetNames();
    m_statementLive = true;
    try {
        readRows(ChunkRows, false);
    } catch (...) {
        close();
        throw;
    }
    m_active = true;
    m_current = 0;
    if (m_statementLive) m_idleRead->start();
    emit opened();
}

bool Query::readRow(QSqlError& error) {
    if (m_stepped) {
        // Straight from SQLite: a QVariant for every value would cost more than the step.
        const int result = sqlite3_step(m_stepped);
        if (result == SQLITE_ROW) {
            m_rows.append(m_stepped);
            return true;
        }
        if (result != SQLITE_DONE) error = stepError(m_stepped, result);
        return false;
    }
    QSqlQuery& q = *m_statement;
    if (!q.next()) {
        error = q.lastError();
        return false;
    }
    m_rows.append(q);
    m_stepped = sqliteStatementOf(q);
    return true;
}

void Query::readRows(int rows, bool notify) {
    const int before = fetchedCount();
    QSqlError error;
    for (int i = 0; i < rows; ++i) {
        if (!readRow(error)) {
            finishStatement();
            m_count = -1;
            break;
        }
    }
    if (!m_statementLive) m_rows.squeeze();
    if (notify && fetchedCount() > before) emit rowsFetched(fetchedCount());
    if (error.isValid()) throw DatabaseErrorOf(error);
}

void Query::fetchMore(int rows) {
    // A grid scrolled or painted during a wait for a lock shows the rows read so far.
    if (m_statementLive && !LockWait::underway()) readRows(rows, true);
}

void Query::fetchAll() {
    if (m_statementLive) LockWait::refuseInsideAWait();
    while (m_statementLive)
        readRows(ChunkRows * 16, true);
}

void Query::fetchTo(int row) const {
    if (row < fetchedCount() || !m_statementLive || LockWait::underway()) return;
    // A loop reading on row by row takes ever larger steps: each step also tells the grids,
    // and a grid takes in a few large steps much faster than many small ones.
    const int step = qMax(qMax(ChunkRows, row + 1 - fetchedCount()), fetchedCount() / 2);
    const_cast<Query*>(this)->readRows(step, true);
}

int Query::recordCount() const {
    if (!m_active) return 0;
    if (!m_statementLive) return fetchedCount();
    if (m_count < 0) m_count = countWithStatement();
    return m_count;
}

// Counting with the statement leaves the rows where they are: a list of ten years is counted
// without being read.
int Query::countWithStatement() const {
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.setForwardOnly(true);
        if (q.prepare("select count(*) from (\n" + countedSql() + "\n)")) {
            bindParams(q);
            if (q.exec() && q.next()) return q.value(0).toInt();
        }
    }
    // Not a statement that can be counted that way: read it all.
    const_cast<Query*>(this)->fetchAll();
    return fetchedCount();
}

// The statement without an ordering at its end: the order changes no count, and without it the
// engine counts the rows from an index instead of sorting them all first.
QString Query::countedSql() const {
    const QString text = sql();
    // Column names, commas and directions up to the end: no parameter, bracket, quote or limit.
    static const QRegularExpression ordering(QStringLiteral("\\border\\s+by\\s[\\w\\s,.\"]*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral("\\b(limit|offset)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = ordering.match(text);
    if (!match.hasMatch() || match.captured().contains(limit)) return text;
    return text.left(match.capturedStart());
}

void Query::first() {
    seek(0);
}
void Query::next() {
    seek(m_current + 1);
}

void Query::seek(int row) {
    if (row < 0) row = 0;
    fetchTo(row);
    if (row > fetchedCount()) row = fetchedCount();
    if (row == m_current) return;
    m_current = row;
    emit currentChanged(row);
}

bool Query::locate(const QString& field, const QString& value) {
    const int col = fieldIndex(field);
    if (col < 0) return false;
    int from = 0;
    for (;;) {
        for (int r = from; r < fetchedCount(); ++r)
            if (textAt(r, col).startsWith(value, Qt::CaseInsensitive)) {
                seek(r);
                return true;
            }
        if (!m_statementLive) return false;
        // Reading on to the end only to find nothing would cost a whole list; the key column
        // alone tells first whether there is anything to find.
        if (from == 0 && !keyMayFollow(col, value)) return false;
        from = fetchedCount();
        fetchMore(ChunkRows * 4);
    }
}

bool Query::keyMayFollow(int column, const QString& value) const {
    QString name = m_fields[column];
    name.replace('"', QLatin1String("\"\""));
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare("select \"" + name + "\" from (\n" + sql() + "\n)")) return true;
    bindParams(q);
    if (!q.exec()) return true;
    while (q.next())
        if (displayText(q.value(0)).startsWith(value, Qt::CaseInsensitive)) return true;
    return q.lastError().isValid();
}

int Query::fieldIndex(const QString& field) const {
    // A loop over all rows asks for the same names again and again, mostly as the same string
    // objects: a small table keyed by a string's data remembers the answers. An entry holds a
    // copy of the string, so that data stays what it was while it is remembered.
    if (field.isNull()) return fieldIndexByName(field);
    if (m_nameSlots.empty()) m_nameSlots.resize(NameSlots);
    const auto home = [&field] {
        const quint64 spread = quint64(quintptr(field.constData()) >> 3) * 0x9E3779B97F4A7C15ull;
        return size_t(spread >> 56); // the top 8 bits: NameSlots entries
    };
    size_t i = home();
    for (; !m_nameSlots[i].name.isNull(); i = (i + 1) % NameSlots) {
        const NameSlot& slot = m_nameSlots[i];
        if (slot.name.constData() == field.constData() && slot.name.size() == field.size()) return slot.index;
    }
    const int index = fieldIndexByName(field);
    if (m_nameSlotsUsed >= NameSlots * 3 / 4) {
        // Names made anew for every call would fill it: start again.
        forgetNames();
        for (i = home(); !m_nameSlots[i].name.isNull(); i = (i + 1) % NameSlots) {
        }
    }
    m_nameSlots[i] = {field, index};
    ++m_nameSlotsUsed;
    return index;
}

int Query::fieldIndexByName(const QString& field) const {
    const auto it = m_fieldIndex.constFind(field);
    if (it != m_fieldIndex.constEnd()) return *it;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void Query::forgetNames() const {
    if (m_nameSlotsUsed == 0) return;
    for (NameSlot& slot : m_nameSlots)
        slot = NameSlot();
    m_nameSlotsUsed = 0;
}

QMetaType::Type Query::fieldType(int column) const {
    return m_rows.columnType(column);
}

void Query::fetchToCell(int row, int column) const {
    if (column >= 0 && column < m_fields.size()) fetchTo(row);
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
    fetchToCell(row, column);
    return m_rows.value(row, column);
}

QVariant Query::value(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) throw DatabaseError(QStringLiteral("字段 %1 不存在").arg(field));
    if (eof()) throw DatabaseError(QStringLiteral("没有当前记录"));
    return valueAt(m_current, col);
}

QString Query::textAt(int row, int column) const {
    fetchToCell(row, column);
    return m_rows.text(row, column);
}

RowStore::Cell Query::cellAt(int row, int column) const {
    fetchToCell(row, column);
    return m_rows.peek(row, column);
}

QString Query::displayText(const QVariant& v) {
    return RowStore::displayText(v);
}

QString Query::asText(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) throw DatabaseError(QStringLiteral("字段 %1 不存在").arg(field));
    if (eof()) throw DatabaseError(QStringLiteral("没有当前记录"));
    return textAt(m_current, col);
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
