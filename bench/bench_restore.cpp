// The restore of a large school's ten years through the backup dialog's "恢复", beside the chosen
// file's pages written as they are into the open file after the same check of the file (how the
// program restored before it took only the rows). Both sides restore the same file into the same
// open database. Cases: the file's tables are the program's own (a backup of the program), or
// three of them carry a column of another program's, so that their rows go by column name.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "core/data/DatabaseFiles.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "pages/backup/TFormxtbf.h"
#include "widgets/NamedChild.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>

namespace {
constexpr int Receipts = 100000;

// The ten years as a backup holds them (its administrator has a password), under the program's own
// tables and under tables of the same rows that another program gave columns of its own.
struct RestoreFixture : BenchProgram {
    BenchUi ui;
    QString own, otherColumns;

    RestoreFixture() : BenchProgram(Receipts) {
        QDir().mkpath(dir.filePath("chosen"));
        own = dir.filePath("chosen/pkwDemo.mdb");
        otherColumns = dir.filePath("chosen/otherColumns.mdb");
        const QByteArray password =
            "update zgxxb set mm='" + PasswordHash::hash("bench").toLatin1() + "' where py='086'";
        make(own, {password});
        make(otherColumns,
             {password, "alter table x_djb add column memo text", "alter table x_djmxb add column memo text",
              "alter table x_hkb add column memo text"});
    }
    void make(const QString& file, const QList<QByteArray>& statements) {
        if (!QFile::copy(AppPaths::databaseFile(), file)) throw std::runtime_error("copy");
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        for (const QByteArray& sql : statements)
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_close(db);
    }
    const QString& chosen(bool otherDeclarations) const { return otherDeclarations ? otherColumns : own; }
};

RestoreFixture& fixture() {
    return sharedFixture<RestoreFixture>();
}

void restorePage(benchmark::State& state, bool otherColumns) {
    RestoreFixture& f = fixture();
    TFormxtbf dialog;
    namedChild<QRadioButton>(dialog, "rb3")->setChecked(true);
    namedChild<QLineEdit>(dialog, "Edit2")->setText(f.chosen(otherColumns));
    for (auto _ : state) {
        const int told = f.ui.messages;
        dialog.BitBtn2Click();
        if (f.ui.messages != told + 1 || dialog.result() != QDialog::Accepted)
            state.SkipWithError("not restored");
    }
    // The goal is set for a backup of the program; a file of another program's columns is shown beside it.
    if (!otherColumns) state.counters["goal"] = 2;
}

void restorePagesAsTheyAre(benchmark::State& state, bool otherColumns) {
    RestoreFixture& f = fixture();
    const QString& chosen = f.chosen(otherColumns);
    for (auto _ : state) {
        if (!DatabaseFiles::isProgramDatabase(chosen)) state.SkipWithError("not the program's");
        f.data.closeQueries();
        sqlite3* from = nullptr;
        sqlite3_open_v2(QFile::encodeName(chosen).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(f.data.handle(), "main", from, "main");
        const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        sqlite3_backup_finish(backup);
        sqlite3_close(from);
        if (rc != SQLITE_DONE) state.SkipWithError("pages not copied");
    }
}

void registerAll() {
    const std::pair<const char*, void (*)(benchmark::State&, bool)> sides[] = {
        {"restore/page/", restorePage}, {"restore/raw/", restorePagesAsTheyAre}};
    for (const bool otherColumns : {false, true})
        for (const auto& [side, body] : sides)
            benchmark::RegisterBenchmark(
                (std::string(side) + (otherColumns ? "other columns" : "own tables")).c_str(), body,
                otherColumns)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(7)
                ->ReportAggregatesOnly(true);
}

[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_MAIN_RUNNING(RunBenchmarksWithRatios(
    {"page", "raw", "the dialog's restore beside the chosen file's pages written as they are"}))
