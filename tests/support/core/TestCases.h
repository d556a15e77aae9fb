#pragma once
#include <QObject>
#include <QtTest>
#include <type_traits>

// The base of every test class. Each case starts and ends with no scripted answer queued in any
// scripted Ui still alive: an answer a case left unused fails that case, and none is carried into
// the next one, where it would answer a prompt that case never scripted. QTest's own per-case
// slots are taken here, and final, so no class can leave the check out; a class's own steps
// around each case go in beforeCase() and afterCase() (not slots: QTest would run them as cases).
class TestCases : public QObject {
    Q_OBJECT
protected:
    virtual void beforeCase() {}
    virtual void afterCase() {}

private slots:
    virtual void init() final;
    virtual void cleanup() final;
};

// QTEST_GUILESS_MAIN for a class that checks its cases as above.
#define FEEBOOK_CORE_TEST_MAIN(TestClass)                                                                    \
    static_assert(std::is_base_of_v<TestCases, TestClass>, "a test class derives from TestCases");           \
    QTEST_GUILESS_MAIN(TestClass)
