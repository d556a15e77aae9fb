/*
 * The constructor points the program paths at its temporary folder, makes data the global dbhouse,
 * generates the database file there and only then connects. The destructor undoes these steps in
 * reverse order. BenchRanges derives its month and year from today, one year back.
 */
#include "BenchProgram.h"
#include "BenchDatabase.h"
#include "core/settings/AppPaths.h"

#include <QDate>

BenchProgram::BenchProgram(int receipts) {
    AppPaths::setProgramFolder(dir.path(), QStringLiteral("Feebook"));
    dbhouse = &data;
    FillBenchDatabase(AppPaths::databaseFile(), receipts);
    data.connectDatabase();
}

BenchProgram::~BenchProgram() {
    data.disconnectDatabase();
    dbhouse = nullptr;
    AppPaths::setProgramFolder(QString());
}

QList<BenchRange> BenchRanges() {
    const QDate today = QDate::currentDate();
    const QDate month(today.year() - 1, today.month(), 1);
    const QDate year(today.year() - 1, 1, 1);
    auto text = [](const QDate& d) { return d.toString("yyyy-MM-dd"); };
    // Each range ends on its last day: one month or one year later, minus one day.
    return {{"month", text(month), text(month.addMonths(1).addDays(-1))},
            {"year", text(year), text(year.addYears(1).addDays(-1))},
            {"all", text(today.addYears(-10)), text(today)}};
}
