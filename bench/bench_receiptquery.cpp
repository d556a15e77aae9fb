// The receipt query page on a large school's file: the list with its totals over the last 30
// days, a year and every receipt; the audit of every listed receipt and its cancellation.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "core/data/ListedRows.h"
#include "core/data/Query.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/queries/ReceiptAudit.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/NamedChild.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
constexpr int Receipts = 100000;

// A program folder with 100,000 receipts and the page alone, without the main window around it.
struct QueryFixture : BenchProgram {
    BenchUi ui;
    ReceiptQueryPage* page = nullptr;

    QueryFixture() : BenchProgram(Receipts) {
        IsAdministrator = true;
        page = new ReceiptQueryPage(nullptr);
    }
    ~QueryFixture() { delete page; }
    void setRange(int daysBack) {
        namedChild<QLineEdit>(page, "Edit49")
            ->setText(daysBack < 0 ? QString()
                                   : QDate::currentDate().addDays(-daysBack).toString("yyyy-MM-dd"));
        namedChild<QLineEdit>(page, "Edit50")
            ->setText(daysBack < 0 ? QString() : QDate::currentDate().toString("yyyy-MM-dd"));
    }
};

QueryFixture& fixture() {
    return sharedFixture<QueryFixture>();
}

// "查询" with the range of the argument in days back (-1: no range).
void BM_Query(benchmark::State& state) {
    QueryFixture& f = fixture();
    f.setRange(int(state.range(0)));
    for (auto _ : state)
        f.page->BitBtn12Click();
    state.counters["rows"] = dbhouse->qdjcx->recordCount();
}
BENCHMARK(BM_Query)->Arg(30)->Arg(365)->Arg(-1)->Unit(benchmark::kMillisecond);

// "查询出来的记录全部审核" then "...全部审核取消" over the range: each writes every listed
// receipt's header and lines and reopens the list.
void BM_AuditAllListed(benchmark::State& state) {
    QueryFixture& f = fixture();
    f.setRange(int(state.range(0)));
    f.page->BitBtn12Click();
    for (auto _ : state) {
        namedChild<QAction>(f.page, "N3")->trigger();
        namedChild<QAction>(f.page, "MenuItem3")->trigger();
    }
    state.counters["rows"] = dbhouse->qdjcx->recordCount();
}
BENCHMARK(BM_AuditAllListed)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// The writes alone with their check of the rows as listed, and beside them the same change as one
// set-based statement on SQLite.
ListedRows receiptsOfYear() {
    Query* list = dbhouse->qdjcx;
    OpenQuery(list, "select * from x_djb where drq>= :rq0 ",
              {{"rq0", QDate::currentDate().addDays(-365).toString("yyyy-MM-dd")}});
    list->fetchAll();
    ListedRows receipts(QStringLiteral("x_djb"), QStringLiteral("djh"));
    for (int row = 0; row < list->recordCount(); ++row)
        receipts.add(list, row);
    list->close();
    return receipts;
}

void BM_WriteAuditFlagYear(benchmark::State& state) {
    fixture();
    int rows = 0;
    for (auto _ : state)
        for (const char* flag : {"是", "否"}) {
            // Listed again after each write, as the page does.
            state.PauseTiming();
            const ListedRows receipts = receiptsOfYear();
            rows = int(receipts.keys().size());
            state.ResumeTiming();
            WriteAuditFlag(receipts, QString::fromUtf8(flag));
        }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WriteAuditFlagYear)->Unit(benchmark::kMillisecond);

void BM_SetBasedSqliteYear(benchmark::State& state) {
    fixture();
    QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName);
    const QString from = QDate::currentDate().addDays(-365).toString("yyyy-MM-dd");
    for (auto _ : state)
        for (const char* flag : {"是", "否"}) {
            db.transaction();
            QSqlQuery q(db);
            q.prepare("update x_djb set shf=? where drq>=?");
            q.addBindValue(QString::fromUtf8(flag));
            q.addBindValue(from);
            q.exec();
            q.prepare("update x_djmxb set shf=? where djh in (select djh from x_djb where drq>=?)");
            q.addBindValue(QString::fromUtf8(flag));
            q.addBindValue(from);
            q.exec();
            q.finish();
            db.commit();
        }
}
BENCHMARK(BM_SetBasedSqliteYear)->Unit(benchmark::kMillisecond);
} // namespace

FEEBOOK_BENCH_MAIN()
