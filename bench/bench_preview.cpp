// The preview of a heavy template that every cap still lets through: 350 wrapped texts of 900
// characters (a file of about 1,000 KB), drawn 99 times down an A4 page, each copy 3 mm lower.
// - open: the preview made and shown, until its first paint is done (the template laid out);
// - repaint: what the preview's window shows at 100 %, painted again (a window uncovered);
// - scroll: the page scrolled by three mouse-wheel steps, up and down in turn, and the strip
//   that comes into view painted;
// - zoom50: the whole page at 50 %, painted again.
// Counters: peakMB the most memory the process held (its high-water mark, reset before each
// benchmark), aboveStartMB the high-water mark above what the process held at the start.
#include "BenchMain.h"
#include "BenchUi.h"
#include "reporting/Report.h"
#include "reporting/ReportPreview.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

namespace {
constexpr int Texts = 350;
constexpr int Characters = 900;
constexpr int Copies = 99;

// A line of /proc/self/status in MB, e.g. "VmHWM".
double statusMegabytes(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Lets the high-water mark start again from what the process holds now.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

const double StartMegabytes = statusMegabytes("VmRSS");

// Chinese text without repeats of note: characters drawn from the common block.
QString chineseText(quint32& seed, int length) {
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s += QChar(char16_t(0x4E00 + (seed >> 8) % 0x51A6));
    }
    return s;
}

QString heavyTemplate(const QTemporaryDir& dir) {
    ReportTemplate t;
    t.pageSize = {210, 297};
    t.margins = {8, 8, 8, 8};
    t.fontSize = 9.5;
    t.copies = Copies;
    t.copyOffset = 3;
    quint32 seed = 35;
    for (int i = 0; i < Texts; ++i) {
        ReportObject o;
        o.name = QStringLiteral("memo%1").arg(i + 1);
        o.rect = QRectF(0, (i % 28) * 10, 194, 10);
        o.text = chineseText(seed, Characters);
        o.wordWrap = true;
        t.objects.append(o);
    }
    const QString path = dir.filePath(QStringLiteral("heavy.rmf"));
    QString error;
    if (!t.save(path, &error)) qFatal("%s", qPrintable(error));
    return path;
}

struct PreviewFixture {
    QTemporaryDir dir;
    BenchUi ui;
    Report report;
    qint64 fileBytes = 0;

    PreviewFixture() {
        const QString path = heavyTemplate(dir);
        fileBytes = QFileInfo(path).size();
        report.loadForPrint(path);
        report.PrepareReport();
    }
};

PreviewFixture& fixture() {
    static PreviewFixture f;
    return f;
}

// Runs the events until the windows have painted what they were asked to.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::unique_ptr<ReportPreview> shownPreview() {
    auto preview = std::make_unique<ReportPreview>(&fixture().report);
    preview->show();
    settle();
    return preview;
}

void counters(benchmark::State& state) {
    state.counters["peakMB"] = statusMegabytes("VmHWM");
    state.counters["aboveStartMB"] = statusMegabytes("VmHWM") - StartMegabytes;
    state.counters["fileKB"] = double(fixture().fileBytes) / 1024;
}

void BM_Open(benchmark::State& state) {
    fixture();
    resetPeak();
    for (auto _ : state)
        shownPreview();
    counters(state);
}

void BM_Repaint(benchmark::State& state) {
    const auto preview = shownPreview();
    auto* view = preview->findChild<QWidget*>(QStringLiteral("PageView"));
    preview->setZoom(state.range(0) / 100.0);
    settle();
    resetPeak();
    for (auto _ : state)
        view->repaint();
    counters(state);
}

void BM_Scroll(benchmark::State& state) {
    const auto preview = shownPreview();
    QScrollBar* bar = preview->findChild<QScrollArea*>()->verticalScrollBar();
    resetPeak();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(bar->value() + (step++ % 2 ? -3 : 3) * bar->singleStep());
        settle();
    }
    counters(state);
}

void registerAll() {
    const auto once = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    once(benchmark::RegisterBenchmark("preview/open", BM_Open));
    once(benchmark::RegisterBenchmark("preview/repaint", BM_Repaint)->Arg(100));
    once(benchmark::RegisterBenchmark("preview/scroll", BM_Scroll));
    once(benchmark::RegisterBenchmark("preview/zoom50", BM_Repaint)->Arg(50));
}
} // namespace

FEEBOOK_BENCH_MAIN_RUNNING((registerAll(), benchmark::RunSpecifiedBenchmarks()))
