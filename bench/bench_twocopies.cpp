// Desks on one file: one lists every receipt of a large school's ten years while another saves a
// receipt; also while it lists every receipt line, the longest list. The list, shown, is read in by
// the event loop in short steps and holds the file's read lock until its last row; the other copy's save, on
// a connection of its own on another thread, starts shortly after the list opened and waits for the locks it
// needs:
//   /program      as the program waits;
//   /anyLock1500  as every statement waited before, 1.5 s for any lock.
// Counters: read_ms, the list's reading time; save_ms, the save's time from its BEGIN to the end
// of its COMMIT, waits included, and save_max_ms the longest; stored, the share of saves stored (1 = all).
//
// ThreeDesks: four desks at once. Desk A lists every receipt, reading it in as long as the program
// takes to read that list (read_ms, measured first); desk B, this program with its
// window, saves a receipt through the data module shortly after; desks C and D, on threads of their
// own, then open a list and save a receipt while B's commit waits for A. Counters: saves_refused (of
// B's and D's) and lists_refused (C's), summed over the runs; frozen_max_ms, the longest time B's
// event loop went without an event while B saved (a timer ticks every 5 ms), and B's save_ms.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "RawStatement.h"
#include "core/Errors.h"
#include "core/data/LockWait.h"
#include "core/data/QueryCalls.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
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
        namedChild<QLineEdit>(page, "Edit49")->clear();
        namedChild<QLineEdit>(page, "Edit50")->clear();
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
    // The list of every receipt as the page opens it, read in by the event loop.
    double readAllReceipts() {
        QElapsedTimer read;
        read.start();
        page->BitBtn12Click();
        while (data.qdjcx->canFetchMore())
            QCoreApplication::processEvents();
        return double(read.nsecsElapsed()) / 1e6;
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
        sqlite3_busy_timeout(db, LockWait::milliseconds());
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

// The longest time the event loop of this thread goes without an event, between start() and stop().
class EventGaps : public QObject {
public:
    void start() {
        m_longest = 0;
        m_last.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    double stop() {
        note();
        QCoreApplication::instance()->removeEventFilter(this);
        return m_longest;
    }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        note();
        return false;
    }

private:
    void note() {
        m_longest = std::max(m_longest, double(m_last.nsecsElapsed()) / 1e6);
        m_last.start();
    }
    QElapsedTimer m_last;
    double m_longest = 0;
};

// Desk A: opens the statement of the list of every receipt and reads it to its end in
// `readMilliseconds`, as the program reading that list does: the read lock goes with the last row.
void listAndHold(const QString& path, const QString& sql, double readMilliseconds,
                 std::atomic<bool>& holding) {
    sqlite3* db = OpenRaw(path);
    Tdbhouse::waitForLocksAsTheProgram(db);
    double rows = 1;
    {
        RawStatement count(db, "select count(*) from x_djb");
        if (sqlite3_step(count.handle()) == SQLITE_ROW) rows = sqlite3_column_double(count.handle(), 0);
    }
    QElapsedTimer held;
    held.start();
    {
        RawStatement list(db, sql);
        list.bind("djh", QStringLiteral("%"));
        sqlite3_step(list.handle());
        holding = true;
        for (int read = 1; sqlite3_step(list.handle()) == SQLITE_ROW; ++read)
            if (read % Query::ChunkRows == 0)
                while (double(held.nsecsElapsed()) / 1e6 < read / rows * readMilliseconds)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sqlite3_close(db);
}

// Desk C: opens the list, reading its first chunk as the program does; false when refused.
bool openList(const QString& path, const QString& sql) {
    sqlite3* db = OpenRaw(path);
    Tdbhouse::waitForLocksAsTheProgram(db);
    bool opened = true;
    try {
        RawStatement list(db, sql);
        list.bind("djh", QStringLiteral("%"));
        for (int row = 0; row < Query::ChunkRows && opened; ++row) {
            const int rc = sqlite3_step(list.handle());
            opened = rc == SQLITE_ROW || (rc == SQLITE_DONE && row > 0);
            if (rc == SQLITE_DONE) break;
        }
    } catch (const DatabaseError&) {
        // Refused while the statement was made: the file's layout could not be read.
        opened = false;
    }
    sqlite3_close(db);
    return opened;
}

// Desk B: this program saves a receipt with its line and first payment through the data module.
bool saveFromThisCopy(int sequence) {
    const QString number = QStringLiteral("19980101%1").arg(sequence, 6, 10, QChar('0'));
    try {
        InTransaction([&number] {
            Query* q = dbhouse->qin;
            ExecQuery(q,
                      "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                      "values(:djh,'1998-01-01','本台',300,300,0)",
                      {{"djh", number}});
            ExecQuery(q,
                      "insert into x_djmxb(djh,djrq,dwmc,gg,je) values(:djh,'1998-01-01','本台','学费',300)",
                      {{"djh", number}});
            ExecQuery(
                q, "insert into x_hkb(zddh,qkdh,hkje,djrq,zy) values(:zddh,:djh,300,'1998-01-01','应收款')",
                {{"zddh", "HK" + number}, {"djh", number}});
        });
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

void threeDesks(benchmark::State& state) {
    TwoCopiesFixture& f = fixture();
    const QString path = f.data.databasePath();
    const double listMs = f.readAllReceipts();
    const QString listSql = f.data.qdjcx->sql();
    f.data.qdjcx->close();
    // Numbers of their own, apart from those of the saves above.
    static int sequence = 500000;
    double savesRefused = 0, listsRefused = 0, frozen = 0, saveMs = 0;
    QTimer tick;
    tick.start(5);
    for (auto _ : state) {
        std::atomic<bool> holding{false}, others{false};
        std::thread a([&] { listAndHold(path, listSql, listMs, holding); });
        while (!holding)
            QCoreApplication::processEvents();
        QElapsedTimer sinceOpened;
        sinceOpened.start();
        bool dStored = false, cOpened = false;
        const int mine = ++sequence, theirs = ++sequence;
        std::thread cd([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * SaveAfterMilliseconds));
            std::thread c([&] { cOpened = openList(path, listSql); });
            dStored = saveFromOtherCopy(path, true, theirs).stored;
            c.join();
            others = true;
        });
        while (sinceOpened.elapsed() < SaveAfterMilliseconds)
            QCoreApplication::processEvents();
        EventGaps gaps;
        gaps.start();
        QElapsedTimer save;
        save.start();
        const bool bStored = saveFromThisCopy(mine);
        saveMs += double(save.nsecsElapsed()) / 1e6;
        frozen = std::max(frozen, gaps.stop());
        while (!others)
            QCoreApplication::processEvents();
        cd.join();
        a.join();
        savesRefused += (bStored ? 0 : 1) + (dStored ? 0 : 1);
        listsRefused += cOpened ? 0 : 1;
    }
    state.counters["read_ms"] = listMs;
    state.counters["saves_refused"] = savesRefused;
    state.counters["lists_refused"] = listsRefused;
    state.counters["frozen_max_ms"] = frozen;
    state.counters["save_ms"] = benchmark::Counter(saveMs, benchmark::Counter::kAvgIterations);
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
    benchmark::RegisterBenchmark("ThreeDesks/program", threeDesks)
        ->Iterations(12)
        ->Unit(benchmark::kMillisecond);
}
[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_MAIN()
