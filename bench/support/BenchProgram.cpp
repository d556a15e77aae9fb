#include "BenchProgram.h"
#include "AppPaths.h"
#include "BenchDatabase.h"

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
