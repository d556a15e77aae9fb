// The line query, summary, grade-and-class and fee-item statistics on a large school's ten years,
// for a month, a year and all years: each action through its page's own handler, beside the same
// statements stepped straight on SQLite with every column read. On a busy machine,
// --benchmark_enable_random_interleaving=true lets the load weigh on both alike.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "RawStatement.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "frame/TFormmain.h"
#include "pages/accounts/queries/LineQueryPage.h"
#include "pages/accounts/statistics/ClassStatsPage.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/accounts/statistics/SummaryStatsPage.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <sqlite3.h>

namespace {
constexpr int Receipts = 100000;

// A program folder with 100,000 receipts; the main window's pages over it (not shown) for an
// operator with every permission, the lists as the start-up leaves them; and a connection of its
// own straight on the file, writable for the fee-item statistics' work table.
struct Fixture : BenchProgram {
    BenchUi ui;
    std::unique_ptr<TFormmain> window;
    sqlite3* raw = nullptr;

    Fixture() : BenchProgram(Receipts) {
        window = std::make_unique<TFormmain>();
        Formmain = window.get();
        namedChild<QPlainTextEdit>(window, "Memo2")->setPlainText(QStringLiteral("所有"));
        namedChild<QComboBox>(window, "ComboBox26")->setEditText(QStringLiteral("所有"));
        namedChild<QComboBox>(window, "cbmc")->setEditText(QStringLiteral("所有"));
        raw = OpenRaw(data.databasePath(), true);
    }
    ~Fixture() {
        sqlite3_close(raw);
        Formmain = nullptr;
        window.reset();
    }
};

Fixture& fixture() {
    return sharedFixture<Fixture>();
}

// --- the pages' actions; each returns the rows its grid shows -----------------------------------

int lineQuery(const BenchRange& r) {
    LineQueryPage* p = fixture().window->lineQueryPage();
    namedChild<QLineEdit>(p, "Edit76")->setText(r.from);
    namedChild<QLineEdit>(p, "Edit77")->setText(r.to);
    p->BitBtn27Click();
    return dbhouse->qmxcx->recordCount();
}

int summaryByItem(const BenchRange& r) {
    SummaryStatsPage* p = fixture().window->summaryStatsPage();
    namedChild<QLineEdit>(p, "Edit80")->setText(r.from);
    namedChild<QLineEdit>(p, "Edit81")->setText(r.to);
    p->BitBtn30Click();
    return dbhouse->qtj->recordCount();
}

int gradeAndClass(const BenchRange& r) {
    ClassStatsPage* p = fixture().window->classStatsPage();
    namedChild<QLineEdit>(p, "Edit92")->setText(r.from);
    namedChild<QLineEdit>(p, "Edit109")->setText(r.to);
    p->BitBtn62Click();
    return dbhouse->qbjtj->recordCount();
}

int byFeeItem(const BenchRange& r) {
    ItemStatsPage* p = fixture().window->itemStatsPage();
    namedChild<QLineEdit>(p, "Edit116")->setText(r.from);
    namedChild<QLineEdit>(p, "Edit117")->setText(r.to);
    p->BitBtn82Click();
    return dbhouse->qxmtj->recordCount();
}

// --- the same statements raw, as the actions leave them on their queries -----------------------

RawParams rangeParams(const BenchRange& r) {
    return {{"rq0", r.from}, {"rq1", r.to}};
}

int lineQueryRaw(const BenchRange& r, const QStringList& sql) {
    RawParams p = rangeParams(r);
    p += {{"dwmc", QStringLiteral("%%")}, {"djlx", QStringLiteral("出库单")}};
    const int rows = StepRaw(fixture().raw, sql[0], p);
    StepRaw(fixture().raw, sql[1], p);
    return rows;
}

int summaryByItemRaw(const BenchRange& r, const QStringList& sql) {
    RawParams p = rangeParams(r);
    p += {{"djlx", QStringLiteral("出库单%")}};
    return StepRaw(fixture().raw, sql[0], p);
}

int gradeAndClassRaw(const BenchRange& r, const QStringList& sql) {
    return StepRaw(fixture().raw, sql[0], rangeParams(r));
}

// The work table refilled in one transaction, the count and the insert prepared once.
int byFeeItemRaw(const BenchRange& r, const QStringList& sql) {
    sqlite3* db = fixture().raw;
    StepRaw(db, "begin");
    try {
        StepRaw(db, "delete from x_xmtjb ");
        RawStatement groups(db, sql[0]);
        groups.bind(rangeParams(r));
        RawStatement insert(db,
                            "insert into x_xmtjb(gg,njmc,bjmc,rs,je)\n values( :gg,:njmc,:bjmc,:rs,:je ) ");
        RawStatement count(db, "select count(*) as expr1001 from x_dwmcb where njmc= :njmc and bjmc= :bjmc ");
        sqlite3_stmt* g = groups.handle();
        int rc;
        while ((rc = sqlite3_step(g)) == SQLITE_ROW) {
            const auto text = [g](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(g, c)),
                                         sqlite3_column_bytes(g, c));
            };
            const QString grade = text(1), className = text(2);
            insert.bind(
                {{"gg", text(0)}, {"njmc", grade}, {"bjmc", className}, {"je", sqlite3_column_double(g, 3)}});
            count.bind({{"njmc", grade}, {"bjmc", className}});
            sqlite3_int64 heads = 0;
            if (sqlite3_step(count.handle()) == SQLITE_ROW) heads = sqlite3_column_int64(count.handle(), 0);
            sqlite3_reset(count.handle());
            insert.bind("rs", qint64(heads));
            insert.run();
        }
        if (rc != SQLITE_DONE) throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    } catch (...) {
        StepRaw(db, "rollback");
        throw;
    }
    StepRaw(db, "commit");
    StepRaw(db, sql[1]);
    return StepRaw(db, sql[2]);
}

struct Action {
    const char* name;
    int (*page)(const BenchRange&);
    int (*raw)(const BenchRange&, const QStringList&);
    // The statements the page's action leaves on its queries.
    QStringList (*statements)();
};

const Action Actions[] = {
    {"LineQuery", lineQuery, lineQueryRaw,
     [] {
         return QStringList{dbhouse->qmxcx->sql(), dbhouse->qsum->sql()};
     }},
    {"SummaryByItem", summaryByItem, summaryByItemRaw, [] { return QStringList{dbhouse->qtj->sql()}; }},
    {"GradeAndClass", gradeAndClass, gradeAndClassRaw, [] { return QStringList{dbhouse->qbjtj->sql()}; }},
    {"ByFeeItem", byFeeItem, byFeeItemRaw,
     [] {
         return QStringList{dbhouse->qcx->sql(), dbhouse->qsum->sql(), dbhouse->qxmtj->sql()};
     }},
};

void registerAll() {
    const auto add = [](const std::string& name, auto body) {
        benchmark::RegisterBenchmark(name.c_str(), body)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    };
    for (const BenchRange& r : BenchRanges())
        for (const Action& a : Actions) {
            add(std::string(a.name) + "/page/" + r.name, [a, r](benchmark::State& state) {
                int rows = 0;
                for (auto _ : state)
                    rows = a.page(r);
                state.counters["rows"] = rows;
            });
            add(std::string(a.name) + "/raw/" + r.name, [a, r](benchmark::State& state) {
                a.page(r);
                const QStringList sql = a.statements();
                // An unfinished list holds a read lock on the file, which the raw connection's
                // writes would wait on.
                for (Query* q : dbhouse->queries())
                    q->close();
                int rows = 0;
                for (auto _ : state)
                    rows = a.raw(r, sql);
                state.counters["rows"] = rows;
            });
        }
}

[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_RATIO_MAIN()
