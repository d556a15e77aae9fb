#include "TestCases.h"
#include "ScriptedUi.h"

void TestCases::init() {
    // Left by initTestCase, or by an earlier case's own steps after its check.
    ScriptedUi::dropLeftovers("Answers queued before this case began: ");
    beforeCase();
}

void TestCases::cleanup() {
    // Before the class's own steps, which may end the Ui and with it the answers to check.
    ScriptedUi::dropLeftovers("Answers queued but never asked for: ");
    afterCase();
}
