// The reconciliation and payment-method queries on a large school's ten years, for a month, a year
// and all years: each page's "查询" through its own handler, beside the same statements stepped
// straight on SQLite with every column read.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "Errors.h"
#include "PaymentMethodStatsPage.h"
#include "ReconciliationPage.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <memory>
#include <sqlite3.h>

namespace {
constexpr int Receipts = 100000;

struct Range {
    const char* name;
    QString from, to;
};

// A calendar month and a calendar year a year back, and the whole ten years.
QList<Range> ranges() {
    const QDate today = QDate::currentDate();
    const QDate month(today.year() - 1, today.month(), 1);
    const QDate year(today.year() - 1, 1, 1);
    auto text = [](const QDate& d) { return d.toString("yyyy-MM-dd"); };
    return {{"month", text(month), text(month.addMonths(1).addDays(-1))},
            {"year", text(year), text(year.addYears(1).addDays(-1))},
            {"all", text(today.addYears(-10)), text(today)}};
}

// A program folder with 100,000 receipts, the two pages on the program's connection, and a
// connection of its own straight on the file.
struct Fixture : BenchProgram {
    BenchUi ui;
    std::unique_ptr<ReconciliationPage> reconciliation;
    std::unique_ptr<PaymentMethodStatsPage> methods;
    sqlite3* raw = nullptr;

    Fixture() : BenchProgram(Receipts) {
        reconciliation = std::make_unique<ReconciliationPage>(nullptr);
        methods = std::make_unique<PaymentMethodStatsPage>(nullptr);
        if (sqlite3_open_v2(QFile::encodeName(data.databasePath()).constData(), &raw, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(raw)));
    }
    ~Fixture() { sqlite3_close(raw); }
};

Fixture& fixture() {
    return sharedFixture<Fixture>();
}

using Params = QList<QPair<QByteArray, QString>>;

// Prepares, binds, steps to the end reading every column as its stored type, finalizes.
void stepRaw(sqlite3* db, const QString& sql, const Params& params) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (const auto& [name, value] : params) {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":" + name), bytes.constData(),
                          int(bytes.size()), SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                break;
            default:
                break;
            }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The statements the handlers leave on their queries, as run without filters.
struct Statements {
    QString list, sum, methods, methodsSum;
};

Statements statementsOf(Fixture& f, const Range& r) {
    f.reconciliation->Edit112->setText(r.from);
    f.reconciliation->Edit113->setText(r.to);
    f.reconciliation->BitBtn85Click();
    Statements s;
    s.list = dbhouse->qsscx->sql();
    s.sum = dbhouse->qsum->sql();
    f.methods->Edit114->setText(r.from);
    f.methods->Edit115->setText(r.to);
    f.methods->BitBtn74Click();
    s.methods = dbhouse->qskfstj->sql();
    s.methodsSum = dbhouse->qsum->sql();
    return s;
}

void reconciliationPage(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    f.reconciliation->Edit112->setText(r.from);
    f.reconciliation->Edit113->setText(r.to);
    for (auto _ : state)
        f.reconciliation->BitBtn85Click();
    state.counters["first"] = dbhouse->qsscx->recordCount();
    state.counters["makeUp"] = dbhouse->qbjcx->recordCount();
}

void reconciliationRaw(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    const Statements s = statementsOf(f, r);
    for (auto _ : state)
        for (const char* kind : {"应收款", "应收款补交"}) {
            const Params p{{"rq0", r.from}, {"rq1", r.to}, {"bz", QString::fromUtf8(kind)}};
            stepRaw(f.raw, s.list, p);
            stepRaw(f.raw, s.sum, p);
        }
}

void methodsPage(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    f.methods->Edit114->setText(r.from);
    f.methods->Edit115->setText(r.to);
    for (auto _ : state)
        f.methods->BitBtn74Click();
    state.counters["groups"] = dbhouse->qskfstj->recordCount();
}

void methodsRaw(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    const Statements s = statementsOf(f, r);
    const Params p{{"rq0", r.from}, {"rq1", r.to}};
    for (auto _ : state) {
        stepRaw(f.raw, s.methods, p);
        stepRaw(f.raw, s.methodsSum, p);
    }
}

void registerAll() {
    using Body = void (*)(benchmark::State&, const Range&);
    const struct {
        const char* name;
        Body body;
    } actions[] = {{"Reconciliation/page/", reconciliationPage},
                   {"Reconciliation/raw/", reconciliationRaw},
                   {"PaymentMethods/page/", methodsPage},
                   {"PaymentMethods/raw/", methodsRaw}};
    for (const Range& r : ranges())
        for (const auto& a : actions)
            benchmark::RegisterBenchmark((std::string(a.name) + r.name).c_str(), a.body, r)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
}

[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_RATIO_MAIN()
