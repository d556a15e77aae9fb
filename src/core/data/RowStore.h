#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <string>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

// The rows read of a result. Rows once read stay, packed into one byte buffer per chunk of rows,
// so they can be revisited: each row is its cells one after another, a type tag and the value.
// Whole amounts, short numbers and Latin-1 text take a few bytes each, a fraction of a QVariant.
class RowStore {
public:
    // Rows a chunk holds: about what one step of reading brings in.
    static constexpr int ChunkRows = 256;

    // Starts again with no rows, for columns of these types; a null of a column's own type is
    // packed in a byte.
    void reset(const QVector<QMetaType::Type>& types = {});
    int rowCount() const { return m_rowCount; }
    QMetaType::Type columnType(int column) const;

    // Packs the values of the row the statement stands on.
    void append(const QSqlQuery& statement);
    // The same straight from SQLite's statement, with the values Qt's SQLite driver would give
    // (integers as qint64, reals as double, null as a null text, text as UTF-16, blobs as bytes),
    // without a QVariant for each.
    void append(sqlite3_stmt* statement);
    // No more rows are to come: the last chunk gives back what its buffer grew by.
    void squeeze();

    // Past the rows or columns: an invalid value, empty text.
    QVariant value(int row, int column) const;
    // displayText of the value, read straight from the packed cell without making a QVariant.
    QString text(int row, int column) const;

    // Display text of a value: numbers in the general form, dates yyyy-MM-dd.
    static QString displayText(const QVariant& v);

    // A packed cell as it is stored, for readers of many cells that make no QString of each.
    struct Cell {
        enum Kind { Missing, Null, Integer, Number, Latin1, Utf16, Other };
        Kind kind = Missing;
        qint64 integer = 0;         // Integer
        double number = 0;          // Number
        const char* text = nullptr; // Latin1: bytes; Utf16: UTF-16 units, not aligned
        qsizetype length = 0;       // characters
    };
    Cell peek(int row, int column) const;

private:
    struct Chunk {
        std::string bytes;
        std::vector<quint32> rowStart;
    };

    Chunk& chunkForNewRow();
    // The position of the column's cell in its chunk's bytes, null past the rows or columns.
    const char* cell(int row, int column) const;

    QVector<QMetaType::Type> m_types;
    std::vector<Chunk> m_chunks;
    int m_rowCount = 0;
    std::string m_scratch;
    std::u16string m_utf16; // text decoded from UTF-8 on its way in
    // Cell positions of the last row read from, so reading its columns one by one stays cheap.
    mutable int m_cachedRow = -1;
    mutable std::vector<quint32> m_cachedCells;
};
