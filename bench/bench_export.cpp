#include "BenchMain.h"
#include "BenchProgram.h"
#include "BenchUi.h"
#include "DbGrid.h"
#include "GridExport.h"

#include <QFile>

namespace {
constexpr int Rows = 65535;

// The receipt query's grid: the row-number column and the 48 columns of x_djb it shows.
QList<GridColumn> receiptColumns() {
    QList<GridColumn> c{
        {"shf", "审核否"},     {"djh", "单据编号"},  {"dwmc", "学生姓名"},     {"jz", "家长姓名"},
        {"lxdh", "联系电话"},  {"qqhm", "QQ号码"},   {"njmc", "年级"},         {"xxmc", "学校名称"},
        {"bjmc", "班级"},      {"xqmc", "学期名称"}, {"hjje", "合计应收金额"}, {"sskje", "实收金额"},
        {"wfkje", "未缴金额"}, {"zbz", "备注"},      {"skfs", "收款方式"},     {"drq", "日期"}};
    for (int i = 1; i <= 6; ++i) {
        const QString n = QString::number(i);
        QList<GridColumn> line{{"gg" + n, "名称" + n},
                               {"sl" + n, "数量" + n},
                               {"dj" + n, "单价" + n},
                               {"zk" + n, "优惠金额" + n},
                               {"je" + n, "金额" + n}};
        if (i == 4) line.swapItemsAt(2, 3);
        c += line;
    }
    c += {{"zdr", "制单人"}, {"crkr", "收款人"}};
    return c;
}

// A program folder with 65,535 receipts, connected, and the receipt grid over all of them.
struct ExportFixture : BenchProgram {
    DbGrid grid{QStringLiteral("DBGrid1")};
    BenchUi ui;

    ExportFixture() : BenchProgram(Rows) {
        grid.setQuery(data.qdjcx);
        grid.setRowNumbers(true);
        grid.setColumns(receiptColumns());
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
