#include "core/data/LockWait.h"
#include "core/Errors.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

namespace {
// A wait shorter than this (another copy's commit, say) leaves the events for later.
constexpr int QuietMilliseconds = 50;

thread_local bool eventsUnderway = false;

// Read by the other copies' threads of the tests too.
std::atomic<int> waitMilliseconds{Tdbhouse::BusyTimeoutMilliseconds};

// Lets the window repaint and its timers run while a statement waits. Only on the thread of the
// event loop, and never inside itself.
void keepTheWindowAlive(const QElapsedTimer& waited) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (eventsUnderway || !app || app->thread() != QThread::currentThread() ||
        waited.elapsed() < QuietMilliseconds)
        return;
    struct Underway {
        Underway() { eventsUnderway = true; }
        ~Underway() { eventsUnderway = false; }
    } underway;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// SQLite's busy handler: called again and again while the lock the statement needs is held by
// another connection, until it returns 0.
int waitForLock(void*, int attempt) {
    // One wait is one run of calls with counts one after the other, each soon after the last.
    thread_local QElapsedTimer waited, sinceLastCall;
    thread_local int lastAttempt = -1;
    if (attempt == 0 || attempt != lastAttempt + 1 || !sinceLastCall.isValid() ||
        sinceLastCall.elapsed() > 250)
        waited.start();
    lastAttempt = attempt;
    if (waited.elapsed() >= waitMilliseconds) return 0;
    // Short steps: the lock is taken within a few milliseconds of its release.
    sqlite3_sleep(attempt < 5 ? 1 + attempt : 5);
    keepTheWindowAlive(waited);
    sinceLastCall.start();
    return 1;
}
} // namespace

namespace LockWait {
void install(sqlite3* connection) {
    if (connection) sqlite3_busy_handler(connection, waitForLock, nullptr);
}

bool underway() {
    return eventsUnderway;
}

void refuseInsideAWait() {
    if (eventsUnderway) throw DatabaseError(FileInUseMessage);
}

int milliseconds() {
    return waitMilliseconds;
}

void setMilliseconds(int milliseconds) {
    waitMilliseconds = milliseconds;
}
} // namespace LockWait
