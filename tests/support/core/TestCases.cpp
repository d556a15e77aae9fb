#include "TestCases.h"
#include "ScriptedUi.h"
#include "core/data/LockWait.h"
#include "core/data/Tdbhouse.h"

#include <QElapsedTimer>

namespace {
// Each case's wall time, its own steps included, goes to the output, so the slow ones show in a
// test run. One test class runs per program, one case at a time.
QElapsedTimer caseTime;
} // namespace

void TestCases::init() {
    caseTime.start();
    // Left by initTestCase, or by an earlier case's own steps after its check.
    ScriptedUi::dropLeftovers("Answers queued before this case began: ");
    beforeCase();
}

void TestCases::cleanup() {
    // Before the class's own steps, which may end the Ui and with it the answers to check.
    ScriptedUi::dropLeftovers("Answers queued but never asked for: ");
    afterCase();
    // A shortened lock wait (ShortLockWait) would let a later case give up on a copy it must outwait.
    if (LockWait::milliseconds() != Tdbhouse::BusyTimeoutMilliseconds) {
        LockWait::setMilliseconds(Tdbhouse::BusyTimeoutMilliseconds);
        QTest::qFail("The case ended with the lock wait shortened", __FILE__, __LINE__);
    }
    // QTest names the case and its row at the start of the line.
    qInfo("case time: %.2f s", double(caseTime.elapsed()) / 1000.0);
}
