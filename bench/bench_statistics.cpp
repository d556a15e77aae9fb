// The line query, summary, grade-and-class and fee-item statistics on a large school's ten years:
// each action through its page's own handler next to the same statements stepped on SQLite
// directly, at one month, one year and all years. Prints the medians and their ratio at the end.
// Repetitions of the two roads are interleaved at random, so that a busy machine weighs on both
// alike (--benchmark_enable_random_interleaving=false turns that off).
#include "AppPaths.h"
#include "BenchDatabase.h"
#include "BenchUi.h"
#include "ClassStatsPage.h"
#include "ItemStatsPage.h"
#include "LineQueryPage.h"
#include "SummaryStatsPage.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {
constexpr int Receipts = 100000;

struct Range {
    const char* name;
    QString from, to;
};

QString daysAgo(int days) {
    return QDate::currentDate().addDays(-days).toString("yyyy-MM-dd");
}

const Range& range(int index) {
    static const Range ranges[] = {{"month", daysAgo(30), daysAgo(0)},
                                   {"year", daysAgo(365), daysAgo(0)},
                                   {"all", QStringLiteral("2000-01-01"), daysAgo(0)}};
    return ranges[index];
}

// One statement on the direct connection, prepared when made and finalized when gone.
class RawStatement {
public:
    RawStatement(sqlite3* db, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Binds where the statement has the parameter.
    void bind(const char* name, const QString& value) {
        if (const int i = sqlite3_bind_parameter_index(m_stmt, name)) {
            const QByteArray text = value.toUtf8();
            sqlite3_bind_text(m_stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    void bind(const char* name, double value) {
        if (const int i = sqlite3_bind_parameter_index(m_stmt, name)) sqlite3_bind_double(m_stmt, i, value);
    }
    void bind(const char* name, sqlite3_int64 value) {
        if (const int i = sqlite3_bind_parameter_index(m_stmt, name)) sqlite3_bind_int64(m_stmt, i, value);
    }

    // Steps through every row, reading every column in its stored type; leaves the statement
    // reset for the next run. Returns the number of rows.
    int run() {
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0, n = sqlite3_column_count(m_stmt); c < n; ++c) {
                switch (sqlite3_column_type(m_stmt, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(m_stmt, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(m_stmt, c));
                    break;
                default:
                    break;
                }
            }
        }
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        sqlite3_reset(m_stmt);
        return rows;
    }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void rawExec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A program folder with 100,000 receipts, the main window's pages over it (not shown), an
// operator with every permission, and a second, direct connection to the same file.
struct StatsFixture {
    QTemporaryDir dir;
    Tdbhouse data;
    BenchUi ui;
    std::unique_ptr<TFormmain> window;
    sqlite3* raw = nullptr;

    StatsFixture() {
        AppPaths::setProgramFolder(dir.path(), QStringLiteral("Feebook"));
        dbhouse = &data;
        FillBenchDatabase(AppPaths::databaseFile(), Receipts);
        data.connectDatabase();
        window = std::make_unique<TFormmain>();
        Formmain = window.get();
        window->Memo2->setPlainText(QStringLiteral("所有"));
        // As the start-up leaves the lists: every payment method and every fee item.
        window->control<QComboBox>("ComboBox26")->setEditText(QStringLiteral("所有"));
        window->control<QComboBox>("cbmc")->setEditText(QStringLiteral("所有"));
        if (sqlite3_open_v2(QFile::encodeName(AppPaths::databaseFile()).constData(), &raw,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database directly");
    }
    ~StatsFixture() {
        sqlite3_close(raw);
        Formmain = nullptr;
        window.reset();
        data.disconnectDatabase();
        dbhouse = nullptr;
        AppPaths::setProgramFolder(QString());
    }
};

StatsFixture* g_fixture = nullptr;

// Built on first use, so that listing the benchmarks fills no database; gone with the application,
// before the database driver.
StatsFixture& fixture() {
    if (!g_fixture) {
        g_fixture = new StatsFixture;
        qAddPostRoutine([] {
            delete g_fixture;
            g_fixture = nullptr;
        });
    }
    return *g_fixture;
}

// --- through the pages ------------------------------------------------------------------------

int pageLineQuery(const Range& r) {
    LineQueryPage* p = fixture().window->lineQueryPage();
    p->Edit76->setText(r.from);
    p->Edit77->setText(r.to);
    p->BitBtn27Click();
    return dbhouse->qmxcx->recordCount();
}

int pageSummary(const Range& r) {
    SummaryStatsPage* p = fixture().window->summaryStatsPage();
    p->Edit80->setText(r.from);
    p->Edit81->setText(r.to);
    p->BitBtn30Click();
    return dbhouse->qtj->recordCount();
}

int pageClasses(const Range& r) {
    ClassStatsPage* p = fixture().window->classStatsPage();
    p->Edit92->setText(r.from);
    p->Edit109->setText(r.to);
    p->BitBtn62Click();
    return dbhouse->qbjtj->recordCount();
}

int pageItems(const Range& r) {
    ItemStatsPage* p = fixture().window->itemStatsPage();
    p->Edit116->setText(r.from);
    p->Edit117->setText(r.to);
    p->BitBtn82Click();
    return dbhouse->qxmtj->recordCount();
}

// --- the same statements, directly -------------------------------------------------------------

void bindRange(RawStatement& s, const Range& r) {
    s.bind(":rq0", r.from);
    s.bind(":rq1", r.to);
}

int rawLineQuery(const Range& r) {
    sqlite3* db = fixture().raw;
    RawStatement lines(db, "select * from x_djmxb where dwmc like :dwmc  and djrq>= :rq0  and djrq<= :rq1 "
                           " and djlx= :djlx  order by djh ");
    RawStatement sums(db, "select sum(je) as expr1001,sum(sl) as expr1002 from x_djmxb where dwmc like :dwmc "
                          " and djrq>= :rq0  and djrq<= :rq1  and djlx= :djlx");
    for (RawStatement* s : {&lines, &sums}) {
        s->bind(":dwmc", QStringLiteral("%%"));
        s->bind(":djlx", QStringLiteral("出库单"));
        bindRange(*s, r);
    }
    const int rows = lines.run();
    sums.run();
    return rows;
}

int rawSummary(const Range& r) {
    RawStatement s(fixture().raw,
                   "select gg,xh,dw,sum(sl) as sl ,sum(je) as je from x_djmxb where djlx like :djlx "
                   " and djrq>= :rq0  and djrq<= :rq1  group by gg,xh,dw  order by gg,xh ");
    s.bind(":djlx", QStringLiteral("出库单%"));
    bindRange(s, r);
    return s.run();
}

int rawClasses(const Range& r) {
    RawStatement s(fixture().raw, "select njmc,bjmc ,sum(je) as expr1001 from x_djmxb    where djrq>= :rq0 "
                                  " and djrq<= :rq1  group by njmc,bjmc  order by njmc,bjmc ");
    bindRange(s, r);
    return s.run();
}

int rawItems(const Range& r) {
    sqlite3* db = fixture().raw;
    rawExec(db, "begin");
    try {
        rawExec(db, "delete from x_xmtjb ");
        RawStatement groups(db, "select gg,njmc,bjmc,sum(je) as expr1001 from x_djmxb where djrq>= :rq0 and "
                                "djrq<= :rq1  group by gg,njmc,bjmc order by gg,njmc,bjmc ");
        bindRange(groups, r);
        RawStatement insert(db, "insert into x_xmtjb(gg,njmc,bjmc,rs,je) values( :gg,:njmc,:bjmc,:rs,:je ) ");
        RawStatement count(db, "select count(*) as expr1001 from x_dwmcb where njmc= :njmc and bjmc= :bjmc ");
        sqlite3_stmt* g = groups.handle();
        int rc;
        while ((rc = sqlite3_step(g)) == SQLITE_ROW) {
            const auto text = [g](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(g, c)),
                                         sqlite3_column_bytes(g, c));
            };
            const QString grade = text(1), className = text(2);
            insert.bind(":gg", text(0));
            insert.bind(":njmc", grade);
            insert.bind(":bjmc", className);
            insert.bind(":je", sqlite3_column_double(g, 3));
            count.bind(":njmc", grade);
            count.bind(":bjmc", className);
            sqlite3_int64 heads = 0;
            if (sqlite3_step(count.handle()) == SQLITE_ROW) heads = sqlite3_column_int64(count.handle(), 0);
            sqlite3_reset(count.handle());
            insert.bind(":rs", heads);
            insert.run();
        }
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    } catch (...) {
        rawExec(db, "rollback");
        throw;
    }
    rawExec(db, "commit");
    RawStatement(db, "select sum(rs) as expr1001,sum(je) as expr1002 from x_xmtjb ").run();
    return RawStatement(db, "select * from x_xmtjb order by gg,njmc,bjmc ").run();
}

struct Action {
    const char* name;
    int (*page)(const Range&);
    int (*raw)(const Range&);
};

const Action Actions[] = {{"LineQuery", pageLineQuery, rawLineQuery},
                          {"SummaryByItem", pageSummary, rawSummary},
                          {"GradeAndClass", pageClasses, rawClasses},
                          {"ByFeeItem", pageItems, rawItems}};

// Collects the median of every benchmark while the console shows the usual lines.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string benchName(const Action& a, int range, const char* road) {
    return std::string(a.name) + "/" + ::range(range).name + "/" + road;
}

void registerAll() {
    for (const Action& a : Actions)
        for (int r = 0; r < 3; ++r)
            for (const char* road : {"page", "raw"}) {
                const bool page = road[0] == 'p';
                benchmark::RegisterBenchmark(benchName(a, r, road).c_str(),
                                             [a, r, page](benchmark::State& state) {
                                                 int rows = 0;
                                                 for (auto _ : state)
                                                     rows = page ? a.page(range(r)) : a.raw(range(r));
                                                 state.counters["rows"] = rows;
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Repetitions(9)
                    ->ReportAggregatesOnly(true);
            }
}

void printTable(const MedianReporter& reporter) {
    std::printf("\n%-18s %-10s %12s %12s %8s\n", "action", "range", "page ms", "raw ms", "ratio");
    for (const Action& a : Actions)
        for (int r = 0; r < 3; ++r) {
            const auto page = reporter.medians.find(benchName(a, r, "page"));
            const auto raw = reporter.medians.find(benchName(a, r, "raw"));
            if (page == reporter.medians.end() || raw == reporter.medians.end()) continue;
            std::printf("%-18s %-10s %12.2f %12.2f %7.2fx\n", a.name, range(r).name, page->second,
                        raw->second, raw->second > 0 ? page->second / raw->second : 0.0);
        }
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave); // flags given later win
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    registerAll();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);
    benchmark::Shutdown();
    return 0;
}
