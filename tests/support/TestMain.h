#pragma once
#include "TestCases.h"
#include "widgets/FeebookApplication.h"

#include <QtTest>

// Like QTEST_MAIN, with the program's application object (its top-level catch and font), for a
// class that checks its cases through TestCases.
#define FEEBOOK_TEST_MAIN(TestClass)                                                                         \
    static_assert(std::is_base_of_v<TestCases, TestClass>, "a test class derives from TestCases");           \
    int main(int argc, char** argv) {                                                                        \
        FeebookApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
