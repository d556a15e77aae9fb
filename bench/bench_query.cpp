// The receipt list and the line list on a large school's ten-year file, each action through our
// named query and grid next to the same statements stepped directly through SQLite's C API on a
// connection of its own, in the same run. After the run a table gives the medians and their ratio.
#include "BenchProgram.h"
#include "BenchUi.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int Receipts = 100000;
constexpr int ScreenRows = 256;
constexpr int Repetitions = 9;
constexpr int WalkRepetitions = 7;

// One list of a query page: its statement and totals in the pieces the page adds, the date
// column its range filters on, and the grid's columns.
struct ListShape {
    QStringList listPieces;  // before the date pieces
    QStringList totalPieces; // before the date pieces
    QString dateColumn;
    QStringList listTail;     // after the date pieces
    QStringList totalTail;    // after the date pieces
    QVariantList fixedParams; // name, value pairs set on both statements
    QStringList totalFields;
    QList<GridColumn> columns;
};

const ListShape& receiptList() {
    static const ListShape shape{
        {"select * from x_djb where djh like :djh "},
        {"select sum(hjje) as expr1001,sum(sskje) as expr1002,sum(wfkje) as expr1003 from x_djb where djh "
         "like :djh "},
        "drq",
        {" order by djh "},
        {},
        {"djh", "%"},
        {"expr1001", "expr1002", "expr1003"},
        ReceiptQueryPage::gridColumns()};
    return shape;
}

const ListShape& lineList() {
    static const ListShape shape{
        {"select * from x_djmxb where dwmc like :dwmc "},
        {"select sum(je) as expr1001,sum(sl) as expr1002 from x_djmxb where dwmc like :dwmc "},
        "djrq",
        {" and djlx= :djlx ", " order by djh "},
        {" and djlx= :djlx"},
        {"dwmc", "%%", "djlx", QStringLiteral("出库单")},
        {"expr1001", "expr1002"},
        {{"djh", "单据号"},
         {"djrq", "单据日期"},
         {"dwmc", "学生姓名"},
         {"lxdh", "联系电话"},
         {"njmc", "年级"},
         {"bjmc", "班级"},
         {"xqmc", "学期名称"},
         {"gg", "项目名称"},
         {"sl", "数量"},
         {"dj", "单价"},
         {"zk", "优惠金额"},
         {"je", "金额"},
         {"crkr", "收款人"},
         {"zdr", "制单员"},
         {"skfs", "收款方式"}}};
    return shape;
}

// Days back from today; 0: no date filter (the page with its date fields cleared).
enum Range { Days30 = 30, OneYear = 365, AllYears = 0 };

QString rangeName(int days) {
    return days == Days30 ? "30 days" : days == OneYear ? "one year" : "all years";
}

struct Statement {
    QStringList pieces;
    QList<QPair<QString, QVariant>> params;
    QString text() const { return pieces.join('\n'); }
};

Statement statementOf(const ListShape& shape, int days, bool totals) {
    Statement s;
    s.pieces = totals ? shape.totalPieces : shape.listPieces;
    for (int i = 0; i + 1 < shape.fixedParams.size(); i += 2)
        s.params.append({shape.fixedParams[i].toString(), shape.fixedParams[i + 1]});
    if (days > 0) {
        const QDate today = QDate::currentDate();
        s.pieces << QStringLiteral(" and %1>= :rq0 ").arg(shape.dateColumn)
                 << QStringLiteral(" and %1<= :rq1 ").arg(shape.dateColumn);
        s.params.append({"rq0", today.addDays(-days).toString("yyyy-MM-dd")});
        s.params.append({"rq1", today.toString("yyyy-MM-dd")});
    }
    s.pieces += totals ? shape.totalTail : shape.listTail;
    return s;
}

void runOn(Query* q, const Statement& s) {
    q->close();
    q->clear();
    for (const QString& piece : s.pieces)
        q->add(piece);
    for (const auto& p : s.params)
        q->setParam(p.first, p.second);
    q->open();
}

// A program folder with the ten-year file, connected, with the two grids of the query pages, and
// a second, plain SQLite connection to the same file.
struct QueryFixture : BenchProgram {
    BenchUi ui;
    DbGrid receipts{QStringLiteral("DBGrid1")};
    DbGrid lines{QStringLiteral("DBGrid5")};
    sqlite3* raw = nullptr;
    // Another copy of the program writing to the same file.
    sqlite3* writer = nullptr;

    QueryFixture() : BenchProgram(Receipts) {
        receipts.setQuery(data.qdjcx);
        receipts.setRowNumbers(true);
        receipts.setColumns(receiptList().columns);
        lines.setQuery(data.qmxcx);
        lines.setRowNumbers(true);
        lines.setColumns(lineList().columns);
        if (sqlite3_open_v2(QFile::encodeName(AppPaths::databaseFile()).constData(), &raw,
                            SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open the database: %s", sqlite3_errmsg(raw));
        if (sqlite3_open_v2(QFile::encodeName(AppPaths::databaseFile()).constData(), &writer,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open the database: %s", sqlite3_errmsg(writer));
    }
    ~QueryFixture() {
        sqlite3_close(writer);
        sqlite3_close(raw);
    }
};

QueryFixture& fixture() {
    return sharedFixture<QueryFixture>();
}

// Raw SQLite: prepare, bind by name, step `rows` rows (all when negative) reading every column
// as text; returns the rows stepped.
int stepRaw(sqlite3* db, const Statement& s, int rows, double* sums = nullptr) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = s.text().toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    for (const auto& p : s.params) {
        const int i = sqlite3_bind_parameter_index(st, (":" + p.first).toUtf8().constData());
        const QByteArray v = p.second.toString().toUtf8();
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int stepped = 0;
    const int columns = sqlite3_column_count(st);
    size_t bytes = 0;
    while ((rows < 0 || stepped < rows) && sqlite3_step(st) == SQLITE_ROW) {
        if (sums) {
            for (int c = 0; c < columns; ++c)
                sums[c] = sqlite3_column_double(st, c);
        } else {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                if (t) bytes += size_t(sqlite3_column_bytes(st, c));
            }
        }
        ++stepped;
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(st);
    return stepped;
}

// Per action and side, the wall time of every repetition in milliseconds.
std::map<QString, std::map<QString, std::vector<double>>>& samples() {
    static std::map<QString, std::map<QString, std::vector<double>>> s;
    return s;
}

template <typename F> double milliseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each repetition runs the raw side, then ours, back to back, so that both meet the same load.
template <typename Raw, typename Ours>
void compare(benchmark::State& state, const QString& action, Raw&& raw, Ours&& ours) {
    fixture();
    for (auto _ : state) {
        const double r = milliseconds(raw);
        const double o = milliseconds(ours);
        samples()[action]["raw"].push_back(r);
        samples()[action]["ours"].push_back(o);
        samples()[action]["ratio"].push_back(r > 0 ? o / r : 0);
        state.counters["raw_ms"] = r;
        state.counters["ours_ms"] = o;
        state.counters["ratio"] = r > 0 ? o / r : 0;
    }
}

QString openAction(const char* list, int days) {
    return QStringLiteral("open %1, %2: statement + first %3 rows + totals")
        .arg(QString::fromLatin1(list), rangeName(days))
        .arg(ScreenRows);
}

// What the page does on "查询": the list opened into its grid, the grid's first screen read, and
// the totals.
void openOurs(Query* list, DbGrid& grid, const ListShape& shape, int days) {
    QueryFixture& f = fixture();
    runOn(list, statementOf(shape, days, false));
    GridModel* model = grid.gridModel();
    const int rows = qMin(ScreenRows, model->rowCount());
    const int columns = model->columnCount();
    qsizetype chars = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            chars += model->data(model->index(r, c), Qt::DisplayRole).toString().size();
    benchmark::DoNotOptimize(chars);
    Query* sum = f.data.qsum;
    runOn(sum, statementOf(shape, days, true));
    double total = 0;
    for (const QString& field : shape.totalFields)
        total += sum->asFloat(field);
    benchmark::DoNotOptimize(total);
    sum->close();
}

void openRaw(const ListShape& shape, int days) {
    QueryFixture& f = fixture();
    stepRaw(f.raw, statementOf(shape, days, false), ScreenRows);
    double sums[4] = {};
    stepRaw(f.raw, statementOf(shape, days, true), -1, sums);
    benchmark::DoNotOptimize(sums);
}

void benchList(benchmark::State& state, const char* name, Query* list, DbGrid& grid, const ListShape& shape) {
    const int days = int(state.range(0));
    compare(
        state, openAction(name, days), [&] { openRaw(shape, days); },
        [&] { openOurs(list, grid, shape, days); });
    list->close();
}

void BM_ReceiptList(benchmark::State& state) {
    benchList(state, "receipts", fixture().data.qdjcx, fixture().receipts, receiptList());
}

void BM_LineList(benchmark::State& state) {
    benchList(state, "lines", fixture().data.qmxcx, fixture().lines, lineList());
}

const QString WalkAction = QStringLiteral("walk all receipts, every column as text");

// As an audit of all listed rows or an export walks: first, next, eof, every field by name.
void walkOurs() {
    Query* q = fixture().data.qdjcx;
    runOn(q, statementOf(receiptList(), AllYears, false));
    const QStringList fields = q->fieldNames();
    qsizetype chars = 0;
    q->first();
    while (!q->eof()) {
        for (const QString& field : fields)
            chars += q->asText(field).size();
        q->next();
    }
    benchmark::DoNotOptimize(chars);
}

void BM_WalkReceipts(benchmark::State& state) {
    compare(
        state, WalkAction, [] { stepRaw(fixture().raw, statementOf(receiptList(), AllYears, false), -1); },
        walkOurs);
    fixture().data.qdjcx->close();
}

const QString UnlockAction = QStringLiteral("open all receipts, then events until another copy can write");

// Whether another copy could write now: it gets the file to itself without waiting.
bool fileFree(sqlite3* other) {
    if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

// The list of all years opened into its grid and left open while the event loop runs: the time
// until it no longer keeps another copy of the program from writing. The raw side reads the same
// statement to its end, the least a list read whole holds the file.
void BM_UntilTheFileIsFree(benchmark::State& state) {
    QueryFixture& f = fixture();
    const Statement all = statementOf(receiptList(), AllYears, false);
    compare(
        state, UnlockAction, [&] { stepRaw(f.raw, all, -1); },
        [&] {
            openOurs(f.data.qdjcx, f.receipts, receiptList(), AllYears);
            while (!fileFree(f.writer))
                QCoreApplication::processEvents();
        });
    f.data.qdjcx->close();
}

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

double g_listedMegabytes = -1;
double g_readMegabytes = -1;

// The receipt list of all years opened into its grid and its first screen shown; then all of it
// read in.
void BM_ResidentMemoryOfListingAllReceipts(benchmark::State& state) {
    QueryFixture& f = fixture();
    for (auto _ : state) {
        f.data.qdjcx->close();
        malloc_trim(0);
        const double before = residentMegabytes();
        openOurs(f.data.qdjcx, f.receipts, receiptList(), AllYears);
        malloc_trim(0);
        g_listedMegabytes = residentMegabytes() - before;
        f.data.qdjcx->fetchAll();
        malloc_trim(0);
        g_readMegabytes = residentMegabytes() - before;
        state.counters["MB"] = g_listedMegabytes;
        state.counters["MB_all_read"] = g_readMegabytes;
        state.counters["rows"] = f.data.qdjcx->recordCount();
        f.data.qdjcx->close();
    }
}

benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b, int repetitions) {
    return b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}

void registerAll() {
    for (int days : {Days30, OneYear, AllYears})
        repeated(benchmark::RegisterBenchmark("ReceiptList", BM_ReceiptList)->Arg(days), Repetitions);
    repeated(benchmark::RegisterBenchmark("WalkReceipts", BM_WalkReceipts), WalkRepetitions);
    repeated(benchmark::RegisterBenchmark("UntilTheFileIsFree", BM_UntilTheFileIsFree), WalkRepetitions);
    for (int days : {Days30, OneYear, AllYears})
        repeated(benchmark::RegisterBenchmark("LineList", BM_LineList)->Arg(days), Repetitions);
    benchmark::RegisterBenchmark("ResidentMemoryOfListingAllReceipts", BM_ResidentMemoryOfListingAllReceipts)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The ratio is the median of the repetitions' own ratios: each repetition ran both sides back to
// back, so a load that came and went weighs on both.
void printTable() {
    std::printf("\n%-68s %9s %9s %7s %6s\n", "action (medians of the repetitions)", "raw ms", "ours ms",
                "ratio", "goal");
    for (const auto& [action, sides] : samples()) {
        const auto raw = sides.find("raw"), ours = sides.find("ours"), ratio = sides.find("ratio");
        if (raw == sides.end() || ours == sides.end() || ratio == sides.end()) continue;
        const QString goal = action == UnlockAction ? QStringLiteral("-")
                             : action == WalkAction ? QStringLiteral("1.5x")
                                                    : QStringLiteral("1.3x");
        std::printf("%-68s %9.2f %9.2f %6.2fx %6s\n", action.toUtf8().constData(), median(raw->second),
                    median(ours->second), median(ratio->second), goal.toUtf8().constData());
    }
    if (g_listedMegabytes >= 0)
        std::printf("%-68s %9.1f MB (goal: under 60 MB)\n", "resident memory added by listing all receipts",
                    g_listedMegabytes);
    if (g_readMegabytes >= 0)
        std::printf("%-68s %9.1f MB\n", "... and by reading all of them in (as a walk does)",
                    g_readMegabytes);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    benchmark::Shutdown();
    return 0;
}
