#include "TestCases.h"
#include "ScriptedUi.h"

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
    // QTest names the case and its row at the start of the line.
    qInfo("case time: %.2f s", double(caseTime.elapsed()) / 1000.0);
}
