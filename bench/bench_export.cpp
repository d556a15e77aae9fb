// The export of the receipt grid with 65,535 receipts: "查询" then "导出" through the grid export,
// beside the same rows stepped straight through SQLite's C API and written as the same records by
// a plain loop into a file. On a busy machine, --benchmark_enable_random_interleaving=true lets
// the load weigh on both alike.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "RawStatement.h"
#include "core/xls/XlsWriter.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <sqlite3.h>
#include <string>

namespace {
constexpr int Rows = 65535;
const QString ListSql = QStringLiteral("select * from x_djb where djh like :djh order by djh");

// A program folder with 65,535 receipts, connected, the receipt grid over its list, and a
// connection of its own straight on the file.
struct ExportFixture : BenchProgram {
    DbGrid grid{QStringLiteral("DBGrid1")};
    BenchUi ui;
    sqlite3* raw = nullptr;
    QString rawFileName;

    ExportFixture() : BenchProgram(Rows) {
        grid.setQuery(data.qdjcx);
        grid.setRowNumbers(true);
        grid.setColumns(ReceiptQueryPage::gridColumns());
        ui.fileName = dir.filePath(QStringLiteral("export.xls"));
        rawFileName = dir.filePath(QStringLiteral("raw.xls"));
        raw = OpenRaw(data.databasePath());
    }
    ~ExportFixture() { sqlite3_close(raw); }
};

ExportFixture& fixture() {
    return sharedFixture<ExportFixture>();
}

// What "查询" leaves on the grid: the statement run and its first rows read.
void openList(ExportFixture& f) {
    f.data.qdjcx->close();
    f.data.qdjcx->setSql(ListSql);
    f.data.qdjcx->setParam(QStringLiteral("djh"), QStringLiteral("%"));
    f.data.qdjcx->open();
}

void report(benchmark::State& state, ExportFixture& f, const QString& fileName) {
    state.counters["rows"] = Rows;
    state.counters["MB"] = double(QFile(fileName).size()) / (1024 * 1024);
    if (f.ui.errors > 0) state.SkipWithError("the export failed");
}

void exportPage(benchmark::State& state) {
    ExportFixture& f = fixture();
    for (auto _ : state) {
        openList(f);
        ExportGridToXls(f.data.qdjcx, &f.grid);
    }
    report(state, f, f.ui.fileName);
    state.counters["goal"] = 1.5;
}

// --- the raw side ---------------------------------------------------------------------------------

// BIFF2 records gathered in a buffer and written to the file in large pieces.
class RawBiff {
public:
    explicit RawBiff(const QString& fileName) : m_file(std::fopen(QFile::encodeName(fileName), "wb")) {}
    ~RawBiff() {
        flush();
        std::fclose(m_file);
    }
    RawBiff(const RawBiff&) = delete;
    RawBiff& operator=(const RawBiff&) = delete;

    void word(unsigned value) {
        m_buffer.push_back(char(value & 0xFF));
        m_buffer.push_back(char((value >> 8) & 0xFF));
    }
    void bytes(const char* data, size_t n) {
        m_buffer.append(data, n);
        if (m_buffer.size() >= 64 * 1024) flush();
    }
    void record(unsigned type, unsigned length) {
        word(type);
        word(length);
    }
    void cell(unsigned type, unsigned length, int row, int column) {
        record(type, length);
        word(unsigned(row));
        word(unsigned(column));
        bytes("\0\0\0", 3); // hidden/locked, font/format, alignment/borders: all 0
    }
    void text(const std::string& gbk) {
        m_buffer.push_back(char(gbk.size()));
        bytes(gbk.data(), gbk.size());
    }
    void label(int row, int column, const std::string& gbk) {
        cell(XlsWriter::RecLabel, 8 + unsigned(gbk.size()), row, column);
        text(gbk);
    }
    void number(int row, int column, double value) {
        cell(XlsWriter::RecNumber, 15, row, column);
        char little[8];
        std::memcpy(little, &value, 8); // x86: already little-endian
        bytes(little, 8);
    }
    void integer(int row, int column, sqlite3_int64 value) {
        if (value < 0 || value > 0xFFFF) return number(row, column, double(value));
        cell(XlsWriter::RecInteger, 9, row, column);
        word(unsigned(value));
    }
    void format(const std::string& gbk) {
        record(XlsWriter::RecFormat, 1 + unsigned(gbk.size()));
        text(gbk);
    }

private:
    void flush() {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
        m_buffer.clear();
    }
    std::FILE* m_file;
    std::string m_buffer;
};

// UTF-8 to GBK through iconv, cut after the last whole character that fits in 255 bytes; a
// character GBK lacks becomes '?'.
class ToGbk {
public:
    ToGbk() : m_cd(iconv_open("GBK", "UTF-8")) {}
    ~ToGbk() { iconv_close(m_cd); }
    ToGbk(const ToGbk&) = delete;
    ToGbk& operator=(const ToGbk&) = delete;

    const std::string& operator()(const char* utf8, size_t n) {
        m_out.resize(XlsWriter::MaxTextBytes);
        char* in = const_cast<char*>(utf8);
        char* out = m_out.data();
        size_t inLeft = n, outLeft = m_out.size();
        while (inLeft > 0 && iconv(m_cd, &in, &inLeft, &out, &outLeft) == size_t(-1) && errno == EILSEQ &&
               outLeft > 0) {
            *out++ = '?';
            --outLeft;
            do { // past the rest of that character's bytes
                ++in;
                --inLeft;
            } while (inLeft > 0 && (*in & 0xC0) == 0x80);
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        m_out.resize(m_out.size() - outLeft);
        return m_out;
    }
    const std::string& operator()(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return (*this)(utf8.constData(), size_t(utf8.size()));
    }

private:
    iconv_t m_cd;
    std::string m_out;
};

enum class CellKind { Label, Number, Integer };

// The record a column's values go out as, by its declared type, as the program's driver reads it.
CellKind kindOf(sqlite3_stmt* st, int column) {
    const char* declared = sqlite3_column_decltype(st, column);
    const QByteArray type = QByteArray(declared ? declared : "").toLower();
    if (type == "integer" || type == "int") return CellKind::Integer;
    if (type == "real" || type == "double" || type == "float" || type.startsWith("numeric"))
        return CellKind::Number;
    return CellKind::Label;
}

struct RawColumn {
    int sheetColumn;
    int field;
    CellKind kind;
};

void exportRaw(ExportFixture& f, const QList<GridColumn>& columns) {
    RawStatement list(f.raw, ListSql);
    list.bind("djh", QStringLiteral("%"));
    sqlite3_stmt* st = list.handle();
    ToGbk gbk;
    RawBiff xls(f.rawFileName);
    xls.record(XlsWriter::RecBof, 4);
    xls.word(0x0005);
    xls.word(0x0010);
    xls.record(XlsWriter::RecCodePage, 2);
    xls.word(XlsWriter::CodePage);
    xls.record(XlsWriter::RecFormatCount, 2);
    xls.word(21);
    for (const char* format : XlsWriter::BuiltInFormats)
        xls.format(format);
    xls.format("yyyy-mm-dd hh:mm:ss");

    std::vector<RawColumn> cells;
    for (int c = 1; c < columns.size(); ++c) { // after the row-number column
        if (!columns[c].visible) continue;
        int field = 0;
        while (field < sqlite3_column_count(st) && columns[c].field != sqlite3_column_name(st, field))
            ++field;
        cells.push_back({c, field, kindOf(st, field)});
        xls.label(0, c, gbk(columns[c].title));
    }
    for (int row = 1; row <= Rows && sqlite3_step(st) == SQLITE_ROW; ++row)
        for (const RawColumn& c : cells)
            switch (c.kind) {
            case CellKind::Label:
                xls.label(row, c.sheetColumn,
                          gbk(reinterpret_cast<const char*>(sqlite3_column_text(st, c.field)),
                              size_t(sqlite3_column_bytes(st, c.field))));
                break;
            case CellKind::Number:
                xls.number(row, c.sheetColumn, sqlite3_column_double(st, c.field));
                break;
            case CellKind::Integer:
                xls.integer(row, c.sheetColumn, sqlite3_column_int64(st, c.field));
                break;
            }
    xls.record(XlsWriter::RecEof, 0);
}

QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void exportRaw(benchmark::State& state) {
    ExportFixture& f = fixture();
    const QList<GridColumn> columns = f.grid.columns();
    for (auto _ : state)
        exportRaw(f, columns);
    report(state, f, f.rawFileName);
    // Both sides must have written the same bytes for the figures to compare.
    openList(f);
    ExportGridToXls(f.data.qdjcx, &f.grid);
    if (contents(f.ui.fileName) != contents(f.rawFileName))
        state.SkipWithError("the raw file differs from the export's");
}

void exportToExcel(benchmark::State& state) {
    ExportFixture& f = fixture();
    openList(f);
    for (auto _ : state)
        ExportGridToExcel(&f.grid);
    report(state, f, f.ui.fileName);
}

void registerAll() {
    const auto add = [](const char* name, void (*body)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, body)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    };
    add("Export/page/receipt grid", exportPage);
    add("Export/raw/receipt grid", exportRaw);
    benchmark::RegisterBenchmark("ExportGridToExcel", exportToExcel)->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_RATIO_MAIN()
