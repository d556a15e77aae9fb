#include "shell/core/data/Query.h"
#include "shell/core/Errors.h"
#include "shell/core/data/SqlError.h"
#include "shell/core/text/Numbers.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Every query of the process, so that a write can first read in the live results of its
// connection, and closing a connection can finalize their statements.
std::vector<Query*>& allQueries() {
    static std::vector<Query*> queries;
    return queries;
}

// How a cell is packed: a tag byte, then the value.
enum Tag : char {
    Null,        // a null of the column's type
    TypedNull,   // a null of another type: varint type id
    Int64,       // zigzag varint
    Int32,       // zigzag varint
    Double,      // 8 bytes
    WholeDouble, // a double holding a whole number: zigzag varint (most amounts are)
    Latin1,      // varint length, one byte a character (numbers, dates, codes)
    Utf16,       // varint length in characters, two bytes a character (Chinese text)
    Bytes,       // varint length, the bytes
};

// Packs the cells of one row into a scratch buffer, written through a pointer: appending
// byte by byte to the chunk would cost more than the packing itself.
class RowWriter {
public:
    explicit RowWriter(std::string& scratch) : m_buf(scratch) {}
    // Room for n more bytes; the pointer stays valid until the next call.
    char* room(size_t n) {
        if (m_buf.size() < m_used + n) m_buf.resize(std::max(m_buf.size() * 2, m_used + n));
        return m_buf.data() + m_used;
    }
    void advance(size_t n) { m_used += n; }
    void putTag(Tag tag) {
        *room(1) = char(tag);
        advance(1);
    }
    void putVarint(quint64 v) {
        char* out = room(10);
        size_t n = 0;
        while (v >= 0x80) {
            out[n++] = char(v | 0x80);
            v >>= 7;
        }
        out[n++] = char(v);
        advance(n);
    }
    void putBytes(const void* data, size_t n) {
        std::memcpy(room(n), data, n);
        advance(n);
    }
    const char* data() const { return m_buf.data(); }
    size_t size() const { return m_used; }

private:
    std::string& m_buf;
    size_t m_used = 0;
};

quint64 getVarint(const char*& p) {
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const auto byte = quint8(*p++);
        v |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return v;
        shift += 7;
    }
}

quint64 zigzag(qint64 v) {
    return (quint64(v) << 1) ^ quint64(v >> 63);
}
qint64 unzigzag(quint64 v) {
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// 2^53: every whole double below it is an exact integer.
constexpr double WholeLimit = 9007199254740992.0;

bool isWhole(double d) {
    return std::fabs(d) < WholeLimit && d == std::trunc(d) && !(d == 0 && std::signbit(d));
}

void putText(RowWriter& out, const QString& s) {
    const auto length = size_t(s.size());
    const auto* in = reinterpret_cast<const char16_t*>(s.utf16());
    // Tag and length are written after the characters are known to fit in one byte each.
    char* head = out.room(11 + 2 * length);
    size_t n = 1;
    quint64 v = length;
    while (v >= 0x80) {
        head[n++] = char(v | 0x80);
        v >>= 7;
    }
    head[n++] = char(v);
    char* text = head + n;
    for (size_t i = 0; i < length; ++i) {
        if (in[i] > 0xff) {
            head[0] = char(Utf16);
            std::memcpy(text, in, 2 * length);
            out.advance(n + 2 * length);
            return;
        }
        text[i] = char(in[i]);
    }
    head[0] = char(Latin1);
    out.advance(n + length);
}

void putCell(RowWriter& out, const QVariant& v, QMetaType::Type columnType) {
    if (v.isNull()) {
        if (v.typeId() == int(columnType)) {
            out.putTag(Null);
        } else {
            out.putTag(TypedNull);
            out.putVarint(quint64(v.typeId()));
        }
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        out.putTag(Int64);
        out.putVarint(zigzag(v.toLongLong()));
        return;
    case QMetaType::Int:
        out.putTag(Int32);
        out.putVarint(zigzag(v.toInt()));
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (isWhole(d)) {
            out.putTag(WholeDouble);
            out.putVarint(zigzag(qint64(d)));
        } else {
            out.putTag(Double);
            out.putBytes(&d, sizeof d);
        }
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        out.putTag(Bytes);
        out.putVarint(quint64(b.size()));
        out.putBytes(b.constData(), size_t(b.size()));
        return;
    }
    case QMetaType::QString:
        putText(out, *static_cast<const QString*>(v.constData()));
        return;
    default:
        // Whatever else a driver might hand over is kept as its text.
        putText(out, v.toString());
    }
}

const char* skipCell(const char* p) {
    switch (Tag(*p++)) {
    case Null:
        return p;
    case TypedNull:
    case Int64:
    case Int32:
    case WholeDouble:
        getVarint(p);
        return p;
    case Double:
        return p + sizeof(double);
    case Latin1:
    case Bytes: {
        const quint64 n = getVarint(p);
        return p + n;
    }
    case Utf16: {
        const quint64 n = getVarint(p);
        return p + 2 * n;
    }
    }
    return p;
}

QString emptyText() {
    return QStringLiteral("");
}

// The text cell at p (tag Latin1 or Utf16).
QString readText(const char* p) {
    const Tag tag = Tag(*p++);
    const auto length = qsizetype(getVarint(p));
    if (length == 0) return emptyText();
    if (tag == Latin1) return QString::fromLatin1(p, length);
    QString s(length, Qt::Uninitialized);
    std::memcpy(s.data(), p, size_t(length) * 2);
    return s;
}

double readDouble(const char* p) {
    const Tag tag = Tag(*p++);
    if (tag == WholeDouble) return double(unzigzag(getVarint(p)));
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

QVariant readCell(const char* p, QMetaType::Type columnType) {
    const char* value = p + 1;
    switch (Tag(*p)) {
    case Null:
        return QVariant(QMetaType(columnType));
    case TypedNull:
        return QVariant(QMetaType(int(getVarint(value))));
    case Int64:
        return QVariant(qlonglong(unzigzag(getVarint(value))));
    case Int32:
        return QVariant(int(unzigzag(getVarint(value))));
    case Double:
    case WholeDouble:
        return QVariant(readDouble(p));
    case Latin1:
    case Utf16:
        return QVariant(readText(p));
    case Bytes: {
        const auto n = qsizetype(getVarint(value));
        return QVariant(QByteArray(value, n));
    }
    }
    return {};
}

// The connection's handle: a connection closed and opened again has another one, and a
// statement prepared on the old one is gone.
const void* handleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() ? *static_cast<void* const*>(h.constData()) : nullptr;
}

// The digits of a whole number: the general form of every whole amount below 10^15. A walk over
// a list reads millions of them, so they are written here rather than through the locale code.
QString integerText(qint64 n) {
    if (n == 0) return QStringLiteral("0");
    char16_t buf[24];
    char16_t* p = buf + 24;
    quint64 v = n < 0 ? 0 - quint64(n) : quint64(n);
    while (v) {
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
    }
    if (n < 0) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), buf + 24 - p);
}

QString numberText(double d) {
    if (d == std::trunc(d) && std::fabs(d) < 1e15) return integerText(qint64(d));
    return Numbers::formatGeneral(d);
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
    std::vector<Chunk>().swap(m_chunks);
    m_fields.clear();
    m_fieldIndex.clear();
    forgetNames();
    m_types.clear();
    m_tables.clear();
    m_fetched = 0;
    m_current = 0;
    m_count = -1;
    m_cachedRow = -1;
    if (was) emit closed();
}

void Query::closeConnection(const QString& connection) {
    const std::vector<Query*> all = allQueries();
    for (Query* q : all)
        if (q->m_connection == connection) {
            q->close();
            q->dropStatement();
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
    for (const auto& p : m_params)
        names.append(p.first);
    const void* handle = handleOf(db);
    if (m_statement && m_statementSql == text && m_statementParams == names && m_statementHandle == handle)
        return *m_statement;
    dropStatement();
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(text)) throw DatabaseErrorOf(q->lastError());
    m_statement = std::move(q);
    m_statementSql = text;
    m_statementParams = names;
    m_statementHandle = handle;
    return *m_statement;
}

void Query::dropStatement() {
    finishStatement();
    m_statement.reset();
    m_statementSql.clear();
    m_statementParams.clear();
    m_statementHandle = nullptr;
}

void Query::finishStatement() {
    if (m_statement) m_statement->finish();
    m_statementLive = false;
    m_idleRead->stop();
}

void Query::readOnWhileIdle() {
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
    for (int i = 0; i < rec.count(); ++i) {
        m_fields.append(rec.fieldName(i));
        m_types.append(QMetaType::Type(rec.field(i).metaType().id()));
        m_tables.append(rec.field(i).tableName());
    }
    // A name finds the first column of that name in any letter case, as a search from the first
    // column would.
    QHash<QString, int> firstOfFolded;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString folded = m_fields[i].toCaseFolded();
        auto first = firstOfFolded.constFind(folded);
        if (first == firstOfFolded.constEnd()) first = firstOfFolded.insert(folded, i);
        m_fieldIndex.insert(m_fields[i], *first);
    }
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

void Query::readRows(int rows, bool notify) {
    QSqlQuery& q = *m_statement;
    const int before = m_fetched;
    QSqlError error;
    for (int i = 0; i < rows; ++i) {
        if (!q.next()) {
            error = q.lastError();
            finishStatement();
            m_count = -1;
            break;
        }
        appendRow();
    }
    if (!m_statementLive && !m_chunks.empty()) m_chunks.back().bytes.shrink_to_fit();
    if (notify && m_fetched > before) emit rowsFetched(m_fetched);
    if (error.isValid()) throw DatabaseErrorOf(error);
}

void Query::appendRow() {
    if (m_chunks.empty() || m_chunks.back().rowStart.size() == ChunkRows) {
        // A full chunk gives back what its buffer grew by; the next is made about its size.
        if (!m_chunks.empty()) m_chunks.back().bytes.shrink_to_fit();
        const size_t guess = m_chunks.empty() ? 0 : m_chunks.back().bytes.size();
        m_chunks.emplace_back();
        m_chunks.back().rowStart.reserve(ChunkRows);
        if (guess > 0) m_chunks.back().bytes.reserve(guess + guess / 8);
    }
    Chunk& chunk = m_chunks.back();
    chunk.rowStart.push_back(quint32(chunk.bytes.size()));
    RowWriter row(m_scratch);
    const int columns = int(m_types.size());
    for (int i = 0; i < columns; ++i)
        putCell(row, m_statement->value(i), m_types[i]);
    chunk.bytes.append(row.data(), row.size());
    ++m_fetched;
}

void Query::fetchMore(int rows) {
    if (m_statementLive) readRows(rows, true);
}

void Query::fetchAll() {
    while (m_statementLive)
        readRows(ChunkRows * 16, true);
}

void Query::fetchTo(int row) const {
    if (row < m_fetched || !m_statementLive) return;
    // A loop reading on row by row takes ever larger steps: each step also tells the grids,
    // and a grid takes in a few large steps much faster than many small ones.
    const int step = qMax(qMax(ChunkRows, row + 1 - m_fetched), m_fetched / 2);
    const_cast<Query*>(this)->readRows(step, true);
}

int Query::recordCount() const {
    if (!m_active) return 0;
    if (!m_statementLive) return m_fetched;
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
    return m_fetched;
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
    if (row > m_fetched) row = m_fetched;
    if (row == m_current) return;
    m_current = row;
    emit currentChanged(row);
}

bool Query::locate(const QString& field, const QString& value) {
    const int col = fieldIndex(field);
    if (col < 0) return false;
    int from = 0;
    for (;;) {
        for (int r = from; r < m_fetched; ++r)
            if (textAt(r, col).startsWith(value, Qt::CaseInsensitive)) {
                seek(r);
                return true;
            }
        if (!m_statementLive) return false;
        // Reading on to the end only to find nothing would cost a whole list; the key column
        // alone tells first whether there is anything to find.
        if (from == 0 && !keyMayFollow(col, value)) return false;
        from = m_fetched;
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
    return column >= 0 && column < m_types.size() ? m_types[column] : QMetaType::UnknownType;
}

const char* Query::cell(int row, int column) const {
    if (row < 0 || column < 0 || column >= m_fields.size()) return nullptr;
    fetchTo(row);
    if (row >= m_fetched) return nullptr;
    const Chunk& chunk = m_chunks[size_t(row / ChunkRows)];
    const char* start = chunk.bytes.data();
    if (m_cachedRow != row) {
        m_cachedCells.resize(m_types.size());
        const char* p = start + chunk.rowStart[size_t(row % ChunkRows)];
        for (size_t i = 0; i < m_cachedCells.size(); ++i) {
            m_cachedCells[i] = quint32(p - start);
            p = skipCell(p);
        }
        m_cachedRow = row;
    }
    return start + m_cachedCells[size_t(column)];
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
    const char* p = cell(row, column);
    return p ? readCell(p, m_types[column]) : QVariant();
}

QVariant Query::value(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) throw DatabaseError(QStringLiteral("字段 %1 不存在").arg(field));
    if (eof()) throw DatabaseError(QStringLiteral("没有当前记录"));
    return valueAt(m_current, col);
}

QString Query::textAt(int row, int column) const {
    const char* p = cell(row, column);
    if (!p) return {};
    switch (Tag(*p)) {
    case Null:
    case TypedNull:
        return {};
    case Latin1:
    case Utf16:
        return readText(p);
    case Double:
    case WholeDouble:
        return numberText(readDouble(p));
    case Int64:
    case Int32: {
        const char* value = p + 1;
        return integerText(unzigzag(getVarint(value)));
    }
    default:
        return displayText(readCell(p, m_types[column]));
    }
}

QString Query::displayText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return v.toDate().toString("yyyy-MM-dd");
    default:
        return v.toString();
    }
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
