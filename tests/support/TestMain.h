#pragma once
#include "widgets/FeebookApplication.h"

#include <QtTest>

// Like QTEST_MAIN, with the program's application object (its top-level catch and font).
#define FEEBOOK_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv) {                                                                        \
        FeebookApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
