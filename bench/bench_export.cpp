#include "BenchGrids.h"
#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "DbGrid.h"
#include "GridExport.h"

#include <QFile>

namespace {
constexpr int Rows = 65535;

// A program folder with 65,535 receipts, connected, and the receipt grid over all of them.
struct ExportFixture : BenchProgram {
    DbGrid grid{QStringLiteral("DBGrid1")};
    BenchUi ui;

    ExportFixture() : BenchProgram(Rows) {
        grid.setQuery(data.qdjcx);
        grid.setRowNumbers(true);
        grid.setColumns(ReceiptGridColumns());
        data.qdjcx->setSql(QStringLiteral("select * from x_djb where djh like :djh order by djh"));
        data.qdjcx->setParam(QStringLiteral("djh"), QStringLiteral("%"));
        data.qdjcx->open();
        ui.fileName = dir.filePath(QStringLiteral("export.xls"));
    }
};

ExportFixture& fixture() {
    return sharedFixture<ExportFixture>();
}

void report(benchmark::State& state, ExportFixture& f) {
    state.counters["rows"] = f.data.qdjcx->recordCount();
    state.counters["columns"] = f.grid.columns().size();
    state.counters["MB"] = double(QFile(f.ui.fileName).size()) / (1024 * 1024);
    if (f.ui.errors > 0) state.SkipWithError("the export failed");
}

void BM_ExportGridToXls(benchmark::State& state) {
    ExportFixture& f = fixture();
    for (auto _ : state)
        ExportGridToXls(f.data.qdjcx, &f.grid);
    report(state, f);
}
BENCHMARK(BM_ExportGridToXls)->Unit(benchmark::kMillisecond);

void BM_ExportGridToExcel(benchmark::State& state) {
    ExportFixture& f = fixture();
    for (auto _ : state)
        ExportGridToExcel(&f.grid);
    report(state, f);
}
BENCHMARK(BM_ExportGridToExcel)->Unit(benchmark::kMillisecond);
} // namespace

FEEBOOK_BENCH_MAIN()
