// Two desks on one file: one lists every receipt of a large school's ten years while the other
// saves a receipt; also while it lists every receipt line, the longest list. The list, shown, is read in by
// the event loop in short steps and holds the file's read lock until its last row; the other copy's save, on
// a connection of its own on another thread, starts shortly after the list opened and waits for the locks it
// needs:
//   /program      as the program waits (a write holding the write lock waits for readers to end);
//   /anyLock1500  as every statement waited before, 1.5 s for any lock.
// Counters: read_ms, the list's reading time; save_ms, the save's time from its BEGIN to the end
// of its COMMIT, waits included, and save_max_ms the longest; stored, the share of saves stored (1 = all).
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "RawStatement.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/DbGrid.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {
constexpr int Receipts = 150000;
// The other copy saves this long after the list opened.
constexpr int SaveAfterMilliseconds = 100;

struct TwoCopiesFixture : BenchProgram {
    BenchUi ui;
    ReceiptQueryPage* page = nullptr;
    // The longest list of all: every receipt line of the ten years (about four per receipt).
    DbGrid lines{QStringLiteral("DBGrid5")};

    TwoCopiesFixture() : BenchProgram(Receipts) {
        page = new ReceiptQueryPage(nullptr);
        // Every receipt: no date range. Shown as on the desk, so that the grid takes in and paints
        // what is read.
        page->Edit49->clear();
        page->Edit50->clear();
        page->resize(1280, 800);
        page->show();
        lines.setQuery(data.qmxcx);
        lines.setRowNumbers(true);
        lines.resize(1280, 800);
        lines.show();
    }
    void openAllLines() {
        Query* q = data.qmxcx;
        q->close();
        q->clear();
        q->add("select * from x_djmxb where dwmc like :dwmc ");
        q->add(" order by djh ");
        q->setParam("dwmc", "%%");
        q->open();
    }
    ~TwoCopiesFixture() { delete page; }
};

TwoCopiesFixture& fixture() {
    return sharedFixture<TwoCopiesFixture>();
}

struct SaveResult {
    bool stored = false;
    double milliseconds = 0;
};

// The other copy's save: a receipt with its line and first payment in one write transaction.
SaveResult saveFromOtherCopy(const QString& path, bool waitAsTheProgram, int sequence) {
    sqlite3* db = OpenRaw(path, true);
    if (waitAsTheProgram)
        Tdbhouse::waitForLocksAsTheProgram(db);
    else
        sqlite3_busy_timeout(db, Tdbhouse::BusyTimeoutMilliseconds);
    const QByteArray number = "19990101" + QByteArray::number(sequence).rightJustified(6, '0');
    const QByteArray statements[] = {
        "begin immediate",
        "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) values('" + number +
            "','1999-01-01','另一台',300,300,0)",
        "insert into x_djmxb(djh,djrq,dwmc,gg,je) values('" + number + "','1999-01-01','另一台','学费',300)",
        "insert into x_hkb(zddh,qkdh,hkje,djrq,zy) values('HK" + number + "','" + number +
            "',300,'1999-01-01','应收款')",
        "commit",
    };
    SaveResult result;
    QElapsedTimer time;
    time.start();
    result.stored = true;
    for (const QByteArray& sql : statements)
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            result.stored = false;
            break;
        }
    result.milliseconds = double(time.nsecsElapsed()) / 1e6;
    if (!result.stored) sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result;
}

void saveDuringAList(benchmark::State& state, bool allLines, bool waitAsTheProgram) {
    TwoCopiesFixture& f = fixture();
    Query* list = allLines ? f.data.qmxcx : f.data.qdjcx;
    static int sequence = 0;
    double readMs = 0, saveMs = 0, longestSave = 0, stored = 0;
    for (auto _ : state) {
        QElapsedTimer read;
        read.start();
        if (allLines)
            f.openAllLines();
        else
            f.page->BitBtn12Click();
        SaveResult save;
        std::atomic<bool> saved{false};
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(SaveAfterMilliseconds));
            save = saveFromOtherCopy(f.data.databasePath(), waitAsTheProgram, ++sequence);
            saved = true;
        });
        // The event loop reads the list in, as it does while the window stands.
        while (list->canFetchMore())
            QCoreApplication::processEvents();
        readMs += double(read.nsecsElapsed()) / 1e6;
        while (!saved)
            QCoreApplication::processEvents();
        other.join();
        saveMs += save.milliseconds;
        longestSave = std::max(longestSave, save.milliseconds);
        stored += save.stored ? 1 : 0;
    }
    state.counters["rows"] = list->recordCount();
    list->close();
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["save_ms"] = benchmark::Counter(saveMs, benchmark::Counter::kAvgIterations);
    state.counters["save_max_ms"] = longestSave;
    state.counters["stored"] = benchmark::Counter(stored, benchmark::Counter::kAvgIterations);
}

void registerAll() {
    for (const bool allLines : {false, true})
        for (const bool program : {false, true}) {
            const std::string name =
                std::string(allLines ? "SaveDuringListOfAllLines/" : "SaveDuringListOfAllReceipts/") +
                (program ? "program" : "anyLock1500");
            benchmark::RegisterBenchmark(
                name.c_str(),
                [allLines, program](benchmark::State& state) { saveDuringAList(state, allLines, program); })
                ->Iterations(10)
                ->Unit(benchmark::kMillisecond);
        }
}
[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_MAIN()
