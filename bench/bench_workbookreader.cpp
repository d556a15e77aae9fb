// The workbook reader on generated Excel 97-2003 workbooks, beside xlrd (Debian package
// python3-xlrd) reading the same files: "read/reader/<case>" opens a file and takes the text of
// every cell of the used range, "read/xlrd/<case>" opens it with xlrd and takes every cell's value.
// Both are CPU time of the reading alone (the Python interpreter's start is left out). xlrd is for
// measuring only: without it, its cases are skipped. The cases:
// - mixed: 65,536 rows of 20 cells: shared texts, runs of numbers, dates, numbers of 15 and 17
//   digits, truth values, calculated numbers and texts;
// - numbers: 65,536 rows of 16 numbers, a million in all: integers and hundredths in runs, typed
//   decimals and calculated numbers one by one;
// - sharedtext: one shared text of 32,000 characters and a trailing blank in each of 65,536
//   cells;
// - longtexts: 1,000 rows of 20 cells, each its own text of 8,000 characters;
// - tinytexts: 8,000,000 shared texts of one character, 65,536 rows of one cell showing some of
//   them.
// Counters: heldMB the memory the read workbook keeps, beside the file's fileMB; digest a digest of
// every cell's text, for telling that a change to the reader gives the same texts; peakMB the most
// memory a process held that did nothing but the reading, the reader's (this program started
// again to read the file alone) as xlrd's Python. A second table sets the peaks side by side.
#include "BenchMain.h"
#include "core/FileReplacement.h"
#include "core/xls/CompoundFile.h"
#include "core/xls/WorkbookReader.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <map>

namespace {
constexpr int Rows = 65536;
constexpr int MaxRecord = 8224;
// Cell formats after the 15 style formats: General, then yyyy-mm-dd.
constexpr quint16 GeneralXf = 15, DateXf = 16;

// Little-endian values of any width, as records hold them.
template <typename T> void add(QByteArray& b, T v) {
    char c[sizeof v];
    qToLittleEndian(v, c);
    b.append(c, sizeof v);
}
void add16(QByteArray& b, quint16 v) {
    add(b, v);
}
void add32(QByteArray& b, quint32 v) {
    add(b, v);
}
void addRecord(QByteArray& out, quint16 type, const QByteArray& body) {
    add16(out, type);
    add16(out, quint16(body.size()));
    out += body;
}
QByteArray cellHead(int row, int column, quint16 xf) {
    QByteArray b;
    add16(b, quint16(row));
    add16(b, quint16(column));
    add16(b, xf);
    return b;
}

// A number as Excel keeps it in 30 bits when it can: an integer, or hundredths of one.
std::optional<quint32> rk(double v) {
    for (const bool hundredths : {false, true}) {
        const double scaled = hundredths ? v * 100 : v;
        if (std::abs(scaled) >= (1 << 29) || scaled != std::floor(scaled)) continue;
        const qint32 n = qint32(scaled);
        if ((hundredths ? n / 100.0 : double(n)) != v) continue;
        return quint32(n) << 2 | 0x02 | (hundredths ? 0x01 : 0);
    }
    return std::nullopt;
}

// One worksheet's cells in row order, with the workbook's shared texts, laid out as Excel does.
class BenchBook {
public:
    // The index of a shared text, added when new.
    quint32 shared(const QString& text) {
        const auto at = m_index.constFind(text);
        if (at != m_index.constEnd()) return *at;
        return m_index[text] = added(text);
    }
    // A shared text added whether or not the table has it already, as a workbook may list one
    // text many times.
    quint32 added(const QString& text) {
        m_strings << text;
        return quint32(m_strings.size() - 1);
    }
    void text(int row, int column, const QString& value) { sharedCell(row, column, shared(value)); }
    void sharedCell(int row, int column, quint32 index) {
        QByteArray b = cellHead(row, column, GeneralXf);
        add32(b, index);
        addRecord(m_cells, 0x00FD, b);
        cover(row, column);
    }
    // Numbers side by side: as a run of 30-bit numbers where each fits, else one by one.
    void numbers(int row, int column, const QList<double>& values, quint16 xf = GeneralXf) {
        QByteArray run;
        add16(run, quint16(row));
        add16(run, quint16(column));
        bool all = true;
        for (const double v : values) {
            const std::optional<quint32> packed = rk(v);
            all = all && packed;
            add16(run, xf);
            add32(run, packed.value_or(0));
        }
        add16(run, quint16(column + values.size() - 1));
        if (all && values.size() > 1) {
            addRecord(m_cells, 0x00BD, run);
        } else {
            for (int i = 0; i < values.size(); ++i) {
                QByteArray b = cellHead(row, column + i, xf);
                add(b, values[i]);
                addRecord(m_cells, 0x0203, b);
            }
        }
        cover(row, column + int(values.size()) - 1);
    }
    void truth(int row, int column, bool value) {
        QByteArray b = cellHead(row, column, GeneralXf);
        b.append(char(value));
        b.append(char(0));
        addRecord(m_cells, 0x0205, b);
        cover(row, column);
    }
    // A formula (=1, as tokens) whose last result was this number, or this text.
    void formula(int row, int column, double result) {
        QByteArray b = cellHead(row, column, GeneralXf);
        add(b, result);
        addFormulaTail(b);
        cover(row, column);
    }
    void formula(int row, int column, const QString& result) {
        QByteArray b = cellHead(row, column, GeneralXf);
        b += QByteArray(6, '\0') + "\xFF\xFF";
        addFormulaTail(b);
        QByteArray s;
        add16(s, quint16(result.size()));
        s.append(char(1));
        for (const QChar c : result)
            add16(s, c.unicode());
        addRecord(m_cells, 0x0207, s);
        cover(row, column);
    }

    qint64 save(const QString& fileName) const {
        const QList<QByteArray> stream = workbookStream();
        FileReplacement file(fileName);
        if (!file.open() || !CompoundFile::write(file, QStringLiteral("Workbook"), stream) ||
            !file.commit(CompoundFile::fileSize(stream)))
            qFatal("cannot write %s", qPrintable(fileName));
        return CompoundFile::fileSize(stream);
    }

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

private:
    void addFormulaTail(QByteArray& b) {
        add16(b, 0); // options
        add32(b, 0);
        add16(b, 3);
        b += QByteArray("\x1E\x01\x00", 3); // the integer 1
        addRecord(m_cells, 0x0006, b);
    }
    void cover(int row, int column) {
        m_rows = qMax(m_rows, row + 1);
        m_columns = qMax(m_columns, column + 1);
    }

    // Texts of one byte a character where they can be, run on through CONTINUE records as
    // records fill up, characters parted with a byte of flags of their own.
    QByteArray sharedStrings() const {
        QByteArray out, body;
        add32(body, quint32(m_strings.size()));
        add32(body, quint32(m_strings.size()));
        const auto flush = [&out, &body](bool first) {
            addRecord(out, first ? 0x00FC : 0x003C, body);
            body.clear();
        };
        bool first = true;
        for (const QString& s : m_strings) {
            bool wide = false;
            for (const QChar c : s)
                wide = wide || c.unicode() > 0xFF;
            const int width = wide ? 2 : 1;
            if (body.size() + 3 + width > MaxRecord) {
                flush(first);
                first = false;
            }
            add16(body, quint16(s.size()));
            body.append(char(wide));
            for (const QChar c : s) {
                if (body.size() + width > MaxRecord) {
                    flush(first);
                    first = false;
                    body.append(char(wide));
                }
                if (wide)
                    add16(body, c.unicode());
                else
                    body.append(char(c.unicode()));
            }
        }
        flush(first);
        return out;
    }

    QList<QByteArray> workbookStream() const {
        const auto bof = [](quint16 kind) {
            QByteArray b;
            add16(b, 0x0600);
            add16(b, kind);
            add16(b, 0x0DBB);
            add16(b, 0x07CC);
            add32(b, 0);
            add32(b, 0x06);
            return b;
        };
        QByteArray globals;
        addRecord(globals, 0x0809, bof(0x0005));
        QByteArray codePage;
        add16(codePage, 1200);
        addRecord(globals, 0x0042, codePage);
        QByteArray font;
        for (const quint16 v : {200, 0, 0x7FFF, 400, 0})
            add16(font, v);
        font += QByteArray("\0\0\0\0\x05\0Arial", 12);
        for (int i = 0; i < 4; ++i)
            addRecord(globals, 0x0031, font);
        for (int i = 0; i <= DateXf; ++i) {
            QByteArray xf;
            add16(xf, 0);
            add16(xf, i == DateXf ? 14 : 0);
            add16(xf, i < GeneralXf ? 0xFFF5 : 0x0001);
            xf += QByteArray(14, '\0');
            addRecord(globals, 0x00E0, xf);
        }
        const QByteArray name("\x06\x00Sheet1", 8);
        const qsizetype sheetEntryAt = globals.size() + 4;
        QByteArray entry(6, '\0');
        addRecord(globals, 0x0085, entry + name);
        globals += sharedStrings();
        addRecord(globals, 0x000A, {});
        qToLittleEndian(quint32(globals.size()), globals.data() + sheetEntryAt);

        QByteArray sheet;
        addRecord(sheet, 0x0809, bof(0x0010));
        QByteArray dims;
        add32(dims, 0);
        add32(dims, quint32(m_rows));
        add16(dims, 0);
        add16(dims, quint16(m_columns));
        add16(dims, 0);
        addRecord(sheet, 0x0200, dims);
        QByteArray end;
        addRecord(end, 0x000A, {});
        return {globals + sheet, m_cells, end};
    }

    QStringList m_strings;
    QHash<QString, quint32> m_index;
    QByteArray m_cells;
    int m_rows = 0, m_columns = 0;
};

BenchBook mixed() {
    BenchBook book;
    const QStringList classes{"一班", "二班", "三班", "四班", "五班", "六班"};
    const QStringList schools{"实验小学", "第一中学", "  外国语学校 ", "Riverside Primary"};
    for (int r = 0; r < Rows; ++r) {
        book.text(r, 0, QStringLiteral("学生%1").arg(r));
        book.text(r, 1, classes[r % classes.size()]);
        book.numbers(r, 2,
                     {double(r % 18 + 6), 120 + (r % 500) * 0.25, double(r), r * 0.01 + 1, -double(r % 7)});
        book.numbers(r, 7, {double(43000 + r % 2000), double(44000 + r % 300)}, DateXf);
        book.numbers(r, 9, {13800138000.0 + r});
        book.numbers(r, 10, {r / 3.0});
        book.numbers(r, 11, {r * 1.1});
        book.numbers(r, 12, {1234.567 + r});
        book.numbers(r, 13, {0.1 * (r % 10) + 0.2});
        book.text(r, 14, schools[r % schools.size()]);
        book.text(r, 15, QStringLiteral("备注%1").arg(r % 100));
        book.truth(r, 16, r % 2 == 0);
        book.formula(r, 17, r * 0.7 + 0.1);
        book.formula(r, 18, QStringLiteral("合计%1").arg(r % 50));
        book.text(r, 19, QStringLiteral("x%1").arg(r % 1000));
    }
    return book;
}

BenchBook numbers() {
    BenchBook book;
    for (int r = 0; r < Rows; ++r) {
        QList<double> run;
        for (int c = 0; c < 8; ++c)
            run << (c % 2 == 0 ? double(r * 8 + c) : (r * 37 + c) % 1000000 / 100.0);
        book.numbers(r, 0, run);
        for (int c = 8; c < 16; ++c)
            book.numbers(r, c, {c % 2 == 0 ? (r * 13 + c) % 100000 / 1000.0 + 0.0005 : (r + c) / 7.0});
    }
    return book;
}

BenchBook sharedText() {
    BenchBook book;
    const QString text = QString(u'字').repeated(32000) + u' ';
    for (int r = 0; r < Rows; ++r)
        book.text(r, 0, text);
    return book;
}

BenchBook longTexts() {
    BenchBook book;
    for (int r = 0; r < 1000; ++r)
        for (int c = 0; c < 20; ++c) {
            const QString mark = QStringLiteral("%1-%2 ").arg(r).arg(c);
            book.text(r, c, mark.repeated(8000 / mark.size() + 1).left(8000));
        }
    return book;
}

BenchBook tinyTexts() {
    BenchBook book;
    constexpr int Texts = 8'000'000;
    for (int i = 0; i < Texts; ++i)
        book.added(QString(QChar(u'a' + i % 26)));
    for (int r = 0; r < Rows; ++r)
        book.sharedCell(r, 0, quint32(r) * (Texts / Rows));
    return book;
}

BenchBook made(const QString& name) {
    if (name == "mixed") return mixed();
    if (name == "numbers") return numbers();
    if (name == "sharedtext") return sharedText();
    if (name == "longtexts") return longTexts();
    return tinyTexts();
}

struct Generated {
    QString path;
    int rows, columns;
    qint64 size;
};

// The workbooks, each written once for all benchmarks.
const Generated& generated(const QString& name) {
    static QTemporaryDir dir;
    static QHash<QString, Generated> files;
    if (!files.contains(name)) {
        const BenchBook book = made(name);
        const QString path = dir.filePath(name + ".xls");
        files.insert(name, {path, book.rows(), book.columns(), book.save(path)});
    }
    return files[name];
}

// Memory taken from the heap and mapped for large blocks.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The peaks of both sides by case, for the table of memory.
std::map<std::string, std::pair<double, double>>& peaks() {
    static std::map<std::string, std::pair<double, double>> byCase;
    return byCase;
}

// The most memory the process has held, in megabytes: VmHWM, which starts again at exec, where
// getrusage's maxrss keeps the peak of the process that started it.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Started again with the file in ReadAlone, this program reads it and nothing else, before main
// makes its application object, and tells the most memory it held.
constexpr char ReadAlone[] = "FEEBOOK_BENCH_READ_ALONE";
[[maybe_unused]] const bool readAlone = [] {
    const QString path = qEnvironmentVariable(ReadAlone);
    if (path.isEmpty()) return false;
    try {
        const WorkbookReader book(path);
        qint64 characters = 0;
        for (int r = 1; r <= book.rowCount(); ++r)
            for (int c = 1; c <= 256; ++c)
                characters += book.text(r, c).size();
        benchmark::DoNotOptimize(characters);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        std::_Exit(1);
    }
    std::printf("%f\n", peakMegabytes());
    std::fflush(stdout);
    std::_Exit(0);
}();

double readerPeak(const QString& path) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ReadAlone, path);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {});
    bool ok = process.waitForFinished(-1);
    const double peak = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? peak : -1;
}

void readByReader(benchmark::State& state, const QString& name) {
    const Generated& file = generated(name);
    qint64 characters = 0;
    size_t digest = 0, held = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        const double start = cpuSeconds();
        const WorkbookReader book(file.path);
        for (int r = 1; r <= book.rowCount(); ++r)
            for (int c = 1; c <= file.columns; ++c)
                characters += book.text(r, c).size();
        state.SetIterationTime(cpuSeconds() - start);
        held = heapInUse() - before;
        digest = 0;
        for (int r = 1; r <= book.rowCount(); ++r)
            for (int c = 1; c <= file.columns; ++c)
                digest = digest * 31 + qHash(book.text(r, c));
    }
    benchmark::DoNotOptimize(characters);
    const double peak = readerPeak(file.path);
    peaks()[name.toStdString()].first = peak;
    state.counters["peakMB"] = peak;
    state.counters["fileMB"] = double(file.size) / (1 << 20);
    state.counters["heldMB"] = double(held) / (1 << 20);
    // Less time than xlrd on every workbook.
    state.counters["goal"] = 1;
    // The same texts give the same digest, whatever the reader's changes.
    state.counters["digest"] = double(digest % 1000000007);
}

// The Python that has xlrd, looked for once; empty without one.
QString xlrdPython() {
    static const QString python = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")})
            if (QProcess::execute(candidate, {"-c", "import xlrd"}) == 0) return candidate;
        return QString();
    }();
    return python;
}

void readByXlrd(benchmark::State& state, const QString& name) {
    const QString python = xlrdPython();
    if (python.isEmpty()) {
        state.SkipWithError("python3-xlrd is not installed");
        return;
    }
    const Generated& file = generated(name);
    const QString script = QStringLiteral("import sys, time, xlrd\n"
                                          "start = time.process_time()\n"
                                          "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                          "for r in range(sheet.nrows):\n"
                                          "    sheet.row_values(r)\n"
                                          "print(time.process_time() - start)\n"
                                          "for line in open('/proc/self/status'):\n"
                                          "    if line.startswith('VmHWM:'):\n"
                                          "        print(line.split()[1])\n");
    double peak = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(python, {"-c", script, file.path});
        const QList<QByteArray> lines =
            process.waitForFinished(-1) ? process.readAllStandardOutput().split('\n') : QList<QByteArray>();
        bool ok = false;
        const double seconds = lines.value(0).toDouble(&ok);
        if (!ok) {
            state.SkipWithError(process.readAllStandardError().constData());
            return;
        }
        state.SetIterationTime(seconds);
        peak = lines.value(1).toDouble() / 1024;
    }
    state.counters["peakMB"] = peak;
    peaks()[name.toStdString()].second = peak;
}

// At most xlrd's peak on every workbook.
void printPeaks() {
    std::printf("\nPeak memory of a process that only reads the workbook, reader beside xlrd\n"
                "%-14s %12s %12s %8s %6s\n",
                "case", "reader MB", "xlrd MB", "ratio", "goal");
    for (const auto& [name, peak] : peaks())
        if (peak.first > 0 && peak.second > 0)
            std::printf("%-14s %12.1f %12.1f %8.2f %6.2f\n", name.c_str(), peak.first, peak.second,
                        peak.first / peak.second, 1.0);
    std::fflush(stdout);
}

void registerAll() {
    for (const char* name : {"mixed", "numbers", "sharedtext", "longtexts", "tinytexts"}) {
        const QString file = QString::fromLatin1(name);
        benchmark::RegisterBenchmark((std::string("read/reader/") + name).c_str(),
                                     [file](benchmark::State& s) { readByReader(s, file); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("read/xlrd/") + name).c_str(),
                                     [file](benchmark::State& s) { readByXlrd(s, file); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}
} // namespace

FEEBOOK_BENCH_MAIN_RUNNING(
    (registerAll(),
     RunBenchmarksWithRatios({"reader", "xlrd", "CPU time of the reader beside xlrd's on the same file"}),
     printPeaks()))
