#pragma once
#include "core/data/Tdbhouse.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A program folder of its own holding a generated database of `receipts` receipts (see
// FillBenchDatabase), connected through the data module as the program connects.
struct BenchProgram {
    explicit BenchProgram(int receipts);
    ~BenchProgram();
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    QTemporaryDir dir;
    Tdbhouse data;
};

// One fixture for all benchmarks of a program: built on first use, so that listing the
// benchmarks fills no database; gone with the application, before the database driver.
template <typename Fixture> Fixture& sharedFixture() {
    static Fixture* fixture = nullptr;
    if (!fixture) {
        fixture = new Fixture;
        qAddPostRoutine([] {
            delete fixture;
            fixture = nullptr;
        });
    }
    return *fixture;
}

// A date range the page benchmarks query, as yyyy-MM-dd texts.
struct BenchRange {
    const char* name;
    QString from, to;
};
// A calendar month and a calendar year a year back, and the whole ten years.
QList<BenchRange> BenchRanges();
