// The reconciliation and payment-method queries on a large school's ten years, for a month, a year
// and all years: each page's "查询" through its own handler, beside the same statements stepped
// straight on SQLite with every column read.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "RawStatement.h"
#include "pages/accounts/statistics/PaymentMethodStatsPage.h"
#include "pages/accounts/statistics/ReconciliationPage.h"
#include "widgets/NamedChild.h"

#include <QLineEdit>
#include <memory>
#include <sqlite3.h>

namespace {
constexpr int Receipts = 100000;

using Range = BenchRange;

// A program folder with 100,000 receipts, the two pages on the program's connection, and a
// connection of its own straight on the file.
struct Fixture : BenchProgram {
    BenchUi ui;
    std::unique_ptr<ReconciliationPage> reconciliation;
    std::unique_ptr<PaymentMethodStatsPage> methods;
    // Opened in the constructor on the database file, beside the program's own connection, and
    // closed in the destructor; the raw side steps statements on it without going through the data
    // module.
    sqlite3* raw = nullptr;

    Fixture() : BenchProgram(Receipts) {
        reconciliation = std::make_unique<ReconciliationPage>(nullptr);
        methods = std::make_unique<PaymentMethodStatsPage>(nullptr);
        raw = OpenRaw(data.databasePath());
    }
    ~Fixture() { sqlite3_close(raw); }
};

// Every benchmark and every range shares this one fixture, so the 100,000-receipt folder is built
// only once.
Fixture& fixture() {
    return sharedFixture<Fixture>();
}

using Params = RawParams;

// The statements the handlers leave on their queries, as run without filters.
struct Statements {
    QString list, sum, methods, methodsSum;
};

// Runs each page's handler once for the range and takes the statement text each leaves on its
// queries. The sum statement is read right after each click, because both handlers leave theirs on
// the same qsum query, so the second click replaces the first one's text.
Statements statementsOf(Fixture& f, const Range& r) {
    namedChild<QLineEdit>(f.reconciliation, "Edit112")->setText(r.from);
    namedChild<QLineEdit>(f.reconciliation, "Edit113")->setText(r.to);
    f.reconciliation->BitBtn85Click();
    Statements s;
    s.list = dbhouse->qsscx->sql();
    s.sum = dbhouse->qsum->sql();
    namedChild<QLineEdit>(f.methods, "Edit114")->setText(r.from);
    namedChild<QLineEdit>(f.methods, "Edit115")->setText(r.to);
    f.methods->BitBtn74Click();
    s.methods = dbhouse->qskfstj->sql();
    s.methodsSum = dbhouse->qsum->sql();
    return s;
}

// The dates are set once, outside the timed loop, so only the handler's click is timed. The
// counters are read afterwards from the queries the last click left filled: qsscx gives "first"
// and qbjcx gives "makeUp".
void reconciliationPage(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    namedChild<QLineEdit>(f.reconciliation, "Edit112")->setText(r.from);
    namedChild<QLineEdit>(f.reconciliation, "Edit113")->setText(r.to);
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
            StepRaw(f.raw, s.list, p);
            StepRaw(f.raw, s.sum, p);
        }
}

void methodsPage(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    namedChild<QLineEdit>(f.methods, "Edit114")->setText(r.from);
    namedChild<QLineEdit>(f.methods, "Edit115")->setText(r.to);
    for (auto _ : state)
        f.methods->BitBtn74Click();
    state.counters["groups"] = dbhouse->qskfstj->recordCount();
}

void methodsRaw(benchmark::State& state, const Range& r) {
    Fixture& f = fixture();
    const Statements s = statementsOf(f, r);
    // These statements bind only the range, with no :bz value.
    const Params p{{"rq0", r.from}, {"rq1", r.to}};
    for (auto _ : state) {
        StepRaw(f.raw, s.methods, p);
        StepRaw(f.raw, s.methodsSum, p);
    }
}

// Registers each range with each of the four actions under a name made of the prefix and the
// range's name, such as "PaymentMethods/raw/" followed by r.name. Each runs nine repetitions and
// reports only the aggregates.
void registerAll() {
    using Body = void (*)(benchmark::State&, const Range&);
    const struct {
        const char* name;
        Body body;
    } actions[] = {{"Reconciliation/page/", reconciliationPage},
                   {"Reconciliation/raw/", reconciliationRaw},
                   {"PaymentMethods/page/", methodsPage},
                   {"PaymentMethods/raw/", methodsRaw}};
    for (const Range& r : BenchRanges())
        for (const auto& a : actions)
            benchmark::RegisterBenchmark((std::string(a.name) + r.name).c_str(), a.body, r)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
}

// Calls registerAll during static initialization, so the benchmarks are registered before main
// runs them; the bool exists only to force that call.
[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_RATIO_MAIN()
