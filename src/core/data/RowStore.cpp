#include "core/data/RowStore.h"
#include "core/text/Numbers.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace {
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

void putVarintAt(char* head, size_t& n, quint64 v) {
    while (v >= 0x80) {
        head[n++] = char(v | 0x80);
        v >>= 7;
    }
    head[n++] = char(v);
}

void putText(RowWriter& out, const char16_t* in, size_t length) {
    // Tag and length are written after the characters are known to fit in one byte each.
    char* head = out.room(11 + 2 * length);
    size_t n = 1;
    putVarintAt(head, n, length);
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

void putText(RowWriter& out, const QString& s) {
    putText(out, reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

void putLatin1(RowWriter& out, const char* in, size_t length) {
    char* head = out.room(11 + length);
    size_t n = 1;
    head[0] = char(Latin1);
    putVarintAt(head, n, length);
    std::memcpy(head + n, in, length);
    out.advance(n + length);
}

bool isAscii(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// Well-formed UTF-8 as UTF-16, the way SQLite converts it. False for anything else, which
// SQLite converts by rules of its own (and for U+FFFE and U+FFFF, which it replaces).
// The units go to the front of out, which keeps its size between calls; length is set to their count.
bool decodeUtf8(const unsigned char* p, size_t n, std::u16string& out, size_t& length) {
    if (out.size() < n) out.resize(n); // never more units than bytes
    char16_t* o = out.data();
    const unsigned char* end = p + n;
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *o++ = char16_t(c);
            continue;
        }
        int more;
        char32_t least;
        if ((c & 0xE0) == 0xC0) {
            more = 1, c &= 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, c &= 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, c &= 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += more;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (c >= 0x10000) {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = char16_t(c);
        }
    }
    length = size_t(o - out.data());
    return true;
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

void RowStore::reset(const QVector<QMetaType::Type>& types) {
    m_types = types;
    std::vector<Chunk>().swap(m_chunks);
    m_rowCount = 0;
    m_cachedRow = -1;
}

QMetaType::Type RowStore::columnType(int column) const {
    return column >= 0 && column < m_types.size() ? m_types[column] : QMetaType::UnknownType;
}

RowStore::Chunk& RowStore::chunkForNewRow() {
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
    return chunk;
}

void RowStore::append(const QSqlQuery& statement) {
    Chunk& chunk = chunkForNewRow();
    RowWriter row(m_scratch);
    const int columns = int(m_types.size());
    for (int i = 0; i < columns; ++i)
        putCell(row, statement.value(i), m_types[i]);
    chunk.bytes.append(row.data(), row.size());
    ++m_rowCount;
}

void RowStore::append(sqlite3_stmt* statement) {
    Chunk& chunk = chunkForNewRow();
    RowWriter row(m_scratch);
    const int columns = int(m_types.size());
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            row.putTag(Int64);
            row.putVarint(zigzag(sqlite3_column_int64(statement, i)));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(statement, i);
            if (isWhole(d)) {
                row.putTag(WholeDouble);
                row.putVarint(zigzag(qint64(d)));
            } else {
                row.putTag(Double);
                row.putBytes(&d, sizeof d);
            }
            break;
        }
        case SQLITE_NULL:
            // The driver's null is a null text.
            if (m_types[i] == QMetaType::QString) {
                row.putTag(Null);
            } else {
                row.putTag(TypedNull);
                row.putVarint(quint64(QMetaType::QString));
            }
            break;
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(statement, i);
            const auto n = size_t(sqlite3_column_bytes(statement, i));
            row.putTag(Bytes);
            row.putVarint(n);
            if (n > 0) row.putBytes(blob, n);
            break;
        }
        default: {
            const auto* utf8 = sqlite3_column_text(statement, i);
            const auto n = size_t(sqlite3_column_bytes(statement, i));
            if (isAscii(utf8, n)) {
                putLatin1(row, reinterpret_cast<const char*>(utf8), n);
            } else if (size_t units = 0; decodeUtf8(utf8, n, m_utf16, units)) {
                putText(row, m_utf16.data(), units);
            } else {
                // SQLite's own conversion, whatever it makes of the bytes.
                const auto* utf16 = static_cast<const char16_t*>(sqlite3_column_text16(statement, i));
                putText(row, utf16, size_t(sqlite3_column_bytes16(statement, i)) / 2);
            }
        }
        }
    }
    chunk.bytes.append(row.data(), row.size());
    ++m_rowCount;
}

void RowStore::squeeze() {
    if (!m_chunks.empty()) m_chunks.back().bytes.shrink_to_fit();
}

const char* RowStore::cell(int row, int column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_types.size()) return nullptr;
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

QVariant RowStore::value(int row, int column) const {
    const char* p = cell(row, column);
    return p ? readCell(p, m_types[column]) : QVariant();
}

QString RowStore::text(int row, int column) const {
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

RowStore::Cell RowStore::peek(int row, int column) const {
    Cell out;
    const char* p = cell(row, column);
    if (!p) return out;
    const char* value = p + 1;
    switch (Tag(*p)) {
    case Null:
    case TypedNull:
        out.kind = Cell::Null;
        break;
    case Int64:
    case Int32:
        out.kind = Cell::Integer;
        out.integer = unzigzag(getVarint(value));
        break;
    case Double:
    case WholeDouble:
        out.kind = Cell::Number;
        out.number = readDouble(p);
        break;
    case Latin1:
    case Utf16:
        out.kind = Tag(*p) == Latin1 ? Cell::Latin1 : Cell::Utf16;
        out.length = qsizetype(getVarint(value));
        out.text = value;
        break;
    default:
        out.kind = Cell::Other;
    }
    return out;
}

QString RowStore::displayText(const QVariant& v) {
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
