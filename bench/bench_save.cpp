// The receipt save on a large school's file: a new receipt with its first payment, and a stored
// receipt saved again (replaced header and lines, first payment updated); each beside the same
// statements run straight through SQLite's C API in one transaction. Each save commits, so the
// figures on disk include the file system's flush of the journal; the same file in memory
// (/dev/shm) shows what the save itself costs, without the flush. On a busy machine,
// --benchmark_enable_random_interleaving=true lets the load weigh on both alike.
#include "BenchMain.h"
#include "BenchProgram.h"
#include "RawStatement.h"
#include "core/Errors.h"
#include "core/settings/AppPaths.h"
#include "core/text/Pinyin.h"
#include "pages/receipts/ReceiptSave.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <vector>

namespace {
constexpr int Receipts = 100000;
// The receipt fills slots 1 to 4, whose statements the raw side runs.
constexpr int FilledSlots = 4;

ReceiptSave::Texts receipt() {
    ReceiptSave::Texts t;
    t.date = QStringLiteral("2024-03-07");
    t.student = QStringLiteral("张三");
    t.parent = QStringLiteral("张父");
    t.phone = QStringLiteral("13800000000");
    t.qq = QStringLiteral("123456");
    t.sex = QStringLiteral("男");
    t.school = QStringLiteral("实验小学");
    t.grade = QStringLiteral("三年级");
    t.className = QStringLiteral("三(2)班");
    t.term = QStringLiteral("2024春");
    t.method = QStringLiteral("现金");
    t.payee = t.preparer = QStringLiteral("李老师");
    t.type = QStringLiteral("出库单");
    t.memo = t.examNo = t.idNo = QStringLiteral("");
    t.total = QStringLiteral("1100");
    t.totalQuantity = QStringLiteral("0");
    t.received = QStringLiteral("500");
    t.owed = QStringLiteral("600");
    const char* names[FilledSlots] = {"钢琴", "舞蹈", "书法", "美术"};
    for (int s = 0; s < ReceiptSave::SlotCount; ++s) {
        ReceiptSave::Slot& slot = t.items[s];
        slot.name = slot.model = slot.remark = slot.unit = QStringLiteral("");
        slot.quantity = slot.price = slot.amount = QStringLiteral("0");
        if (s < ReceiptSave::DiscountSlots) slot.discount = QStringLiteral("0");
        if (s < FilledSlots) {
            slot.name = QString::fromUtf8(names[s]);
            slot.quantity = QStringLiteral("1");
            slot.price = slot.amount = QString::number(200 + 50 * s);
        }
    }
    return t;
}

ReceiptSave::Texts receipt(const QString& number) {
    ReceiptSave::Texts t = receipt();
    t.number = number;
    return t;
}

// Numbers of days the generated file does not hold; each side saves under days of its own.
QString newNumber(const char* day) {
    static int sequence = 0;
    return QStringLiteral("%1%2").arg(QLatin1String(day)).arg(sequence++, 3, 10, QChar('0'));
}

// Where the file lies: on the disk of the temporary folder, or in memory.
enum class Place { Disk, Memory };

// A program folder with 100,000 receipts, connected, logged in as the administrator, and a copy of
// it in memory; the data module works on the file of the benchmark running, and each file has a
// writable connection of its own straight on it.
struct SaveFixture : BenchProgram {
    QTemporaryDir memory{QStringLiteral("/dev/shm/feebook-bench-XXXXXX")};
    sqlite3* raw[2] = {nullptr, nullptr};
    Place connected = Place::Disk;

    SaveFixture() : BenchProgram(Receipts) {
        CurrentOperator = QStringLiteral("086");
        // The program builds the pinyin transliterators while the login dialog shows.
        PinyinInitials(QStringLiteral("张三"));
        data.disconnectDatabase();
        if (!memory.isValid() || !QFile::copy(AppPaths::databaseFile(), memory.filePath(databaseName())))
            throw DatabaseError(QStringLiteral("no copy of the file in /dev/shm"));
        data.connectDatabase();
        raw[0] = openRaw(dir.path());
        raw[1] = openRaw(memory.path());
    }
    ~SaveFixture() {
        sqlite3_close(raw[0]);
        sqlite3_close(raw[1]);
        data.disconnectDatabase();
    }

    static QString databaseName() { return QFileInfo(AppPaths::databaseFile()).fileName(); }
    QString folder(Place place) const { return place == Place::Disk ? dir.path() : memory.path(); }
    sqlite3* openRaw(const QString& folder) {
        sqlite3* db = OpenRaw(QDir(folder).filePath(databaseName()), true);
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    sqlite3* rawOn(Place place) const { return raw[place == Place::Disk ? 0 : 1]; }
    void use(Place place) {
        if (place == connected) return;
        data.disconnectDatabase();
        AppPaths::setProgramFolder(folder(place), QStringLiteral("Feebook"));
        data.connectDatabase();
        connected = place;
    }
};

SaveFixture& fixture(Place place) {
    SaveFixture& f = sharedFixture<SaveFixture>();
    f.use(place);
    return f;
}

// A case: the receipt number (a day of its own for a new receipt) and where the file lies.
struct Case {
    const char* number;
    Place place;
};

void newPage(benchmark::State& state, Case c) {
    fixture(c.place);
    for (auto _ : state)
        ReceiptSave(receipt(newNumber(c.number))).write();
    state.counters["goal"] = 1.3;
}

void storedPage(benchmark::State& state, Case c) {
    fixture(c.place);
    ReceiptSave::Texts texts = receipt(QString::fromLatin1(c.number));
    ReceiptSave(texts).write();
    // Saved again as the reload for change leaves it; each save after the first finds what the one
    // before it stored.
    texts.reloaded = true;
    texts.asRead = ReceiptAsRead::stored(texts.number);
    for (auto _ : state)
        ReceiptSave(texts).write();
    state.counters["goal"] = 1.3;
}

// --- the raw side ---------------------------------------------------------------------------------

RawParams rawParams(const QueryParams& values) {
    RawParams params;
    for (const auto& [name, value] : values)
        params.append({name.toUtf8(), value});
    return params;
}

// A statement as the save gives it to its query: the pieces one to a line.
QString statement(const QStringList& pieces) {
    return pieces.join('\n');
}

// The receipt's statements and values as the save binds them, made before the timing starts; the
// receipt number is bound per save.
struct RawReceipt {
    QString headerInsert = statement(ReceiptSave::headerInsert());
    QString paymentInsert = statement(ReceiptSave::paymentInsert());
    QString studentInsert = statement(ReceiptSave::studentInsert());
    QString catalogueInsert = statement(ReceiptSave::catalogueInsert());
    RawParams header, payment, student;
    std::vector<RawParams> catalogue, lines; // per filled slot
    std::vector<QString> lineInserts;
    double received = 0, total = 0;
    QString method, name;
};

RawReceipt rawReceipt(const ReceiptSave::Texts& t) {
    const ReceiptSave save(t);
    RawReceipt r;
    r.received = t.received.toDouble();
    r.total = t.total.toDouble();
    r.method = t.method;
    r.name = t.student;
    r.header = rawParams(save.headerValues());
    for (int s = 0; s < ReceiptSave::SlotCount; ++s) {
        if (t.items[s].name.isEmpty()) continue;
        r.catalogue.push_back(rawParams(save.catalogueValues(s)));
        r.lines.push_back(rawParams(save.lineValues(s)));
        r.lineInserts.push_back(statement(ReceiptSave::lineInsert(s)));
    }
    r.payment = rawParams(save.paymentValues(r.received));
    r.student = rawParams(save.studentValues());
    return r;
}

// One statement of a save: prepared, bound, stepped to its end, finalized. Every statement
// that names the receipt number gets it, as :djh or :qkdh.
int step(sqlite3* db, const QString& sql, const QString& number, const RawParams& params = {}) {
    RawStatement statement(db, sql);
    statement.bind(params);
    statement.bind("djh", number);
    statement.bind("qkdh", number);
    return statement.run();
}

// The first row's value of the column, null without a row.
QVariant firstValue(sqlite3* db, const char* sql, const RawParams& params, const char* column) {
    RawStatement statement(db, QString::fromUtf8(sql));
    statement.bind(params);
    sqlite3_stmt* st = statement.handle();
    if (sqlite3_step(st) != SQLITE_ROW) return {};
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (qstricmp(sqlite3_column_name(st, c), column) != 0) continue;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        default:
            return {};
        }
    }
    return {};
}

QString nextPaymentNumber(sqlite3* db) {
    const QString prefix = "HK" + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + "001";
    const QVariant max = firstValue(db, "select max(zddh) as expr1000 from x_hkb where zddh like :zddh",
                                    {{"zddh", prefix + '%'}}, "expr1000");
    const int next = max.isNull() ? 1 : max.toString().mid(prefix.size(), 5).toInt() + 1;
    return prefix + QString::number(next).rightJustified(5, '0');
}

void execRaw(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The receipt as the reload reads it: header, lines and payments, every column.
void readReceipt(sqlite3* db, const QString& number) {
    step(db, "select * from x_djb where djh= :djh ", number);
    step(db, "select * from x_hkb where qkdh= :qkdh order by zddh  ", number);
    step(db, "select * from x_djmxb where djh= :djh order by rowid ", number);
}

// A new receipt first checks that its number is free; a stored one reads its header's student and
// audit flag and the whole receipt as it is stored, then replaces header and lines, and at the end
// reads what it stored.
void saveStatements(sqlite3* db, const RawReceipt& r, const QString& number, bool stored) {
    if (stored) {
        step(db, "select dwmc,shf from x_djb where djh= :djh ", number);
        readReceipt(db, number);
    } else
        step(db,
             "select (select count(*) from x_djb where djh= :djh)+"
             "(select count(*) from x_hkb where qkdh= :qkdh) as expr1001 ",
             number);
    const bool hadPayment = step(db, "select * from x_hkb where qkdh= :qkdh ", number) != 0;
    if (stored && firstValue(db, "select count(*) as expr1001 from x_djb where djh= :djh ", {{"djh", number}},
                             "expr1001")
                          .toLongLong() != 0) {
        step(db, "delete from x_djb where djh= :djh ", number);
        step(db, "delete from x_djmxb where djh= :djh ", number);
    }
    step(db, r.headerInsert, number, r.header);
    const QVariant first =
        firstValue(db, "select * from x_hkb where qkdh= :qkdh and bz= :bz and khmc= :khmc order by zddh ",
                   {{"qkdh", number}, {"bz", QStringLiteral("应收款")}, {"khmc", r.name}}, "zddh");
    // A first payment takes what the other payments leave of the amount received.
    if (!first.isNull())
        firstValue(
            db,
            "select count(*) as expr1001,sum(hkje) as expr1002 from x_hkb where qkdh= :qkdh and zddh<> "
            ":zddh ",
            {{"qkdh", number}, {"zddh", first}}, "expr1002");
    step(db, "update x_hkb set hkje= :hkje,skfs= :skfs,khmc= :khmc where zddh= :zddh ", number,
         {{"hkje", r.received},
          {"skfs", r.method},
          {"khmc", r.name},
          {"zddh", first.isNull() ? QVariant(QStringLiteral("")) : first}});
    if (!hadPayment && r.received != 0) {
        RawParams payment = r.payment;
        payment.append({"zddh", nextPaymentNumber(db)});
        step(db, r.paymentInsert, number, payment);
    }
    const double paid = firstValue(db, "select sum(hkje) as expr1001 from x_hkb where qkdh= :qkdh ",
                                   {{"qkdh", number}}, "expr1001")
                            .toDouble();
    step(db, "update x_djb set sskje= :sskje,wfkje= :wfkje where djh= :djh ", number,
         {{"sskje", paid}, {"wfkje", r.total - paid}});
    if (step(db, "select * from x_dwmcb where dwmc= :dwmc and bjmc= :bjmc  ", number, r.student) == 0)
        step(db, r.studentInsert, number, r.student);
    for (size_t s = 0; s < r.lines.size(); ++s) {
        step(db, "delete  from x_spb where gg= :gg    ", number, r.catalogue[s]);
        step(db, r.catalogueInsert, number, r.catalogue[s]);
        step(db, r.lineInserts[s], number, r.lines[s]);
    }
    if (stored) readReceipt(db, number);
}

void saveRaw(sqlite3* db, const RawReceipt& r, const QString& number, bool stored) {
    execRaw(db, "begin immediate");
    try {
        saveStatements(db, r, number, stored);
        execRaw(db, "commit");
    } catch (...) {
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

void newRaw(benchmark::State& state, Case c) {
    sqlite3* db = fixture(c.place).rawOn(c.place);
    const RawReceipt r = rawReceipt(receipt());
    for (auto _ : state)
        saveRaw(db, r, newNumber(c.number), false);
}

void storedRaw(benchmark::State& state, Case c) {
    sqlite3* db = fixture(c.place).rawOn(c.place);
    const RawReceipt r = rawReceipt(receipt());
    const QString stored = QString::fromLatin1(c.number);
    saveRaw(db, r, stored, false);
    for (auto _ : state)
        saveRaw(db, r, stored, true);
}

void registerAll() {
    const auto add = [](const char* name, void (*body)(benchmark::State&, Case), Case c) {
        benchmark::RegisterBenchmark(name, body, c)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    };
    add("Save/page/new receipt", newPage, {"20991231", Place::Disk});
    add("Save/raw/new receipt", newRaw, {"20991229", Place::Disk});
    add("Save/page/stored again", storedPage, {"20991230001", Place::Disk});
    add("Save/raw/stored again", storedRaw, {"20991228001", Place::Disk});
    add("Save/page/new receipt in memory", newPage, {"20991227", Place::Memory});
    add("Save/raw/new receipt in memory", newRaw, {"20991225", Place::Memory});
    add("Save/page/stored again in memory", storedPage, {"20991226001", Place::Memory});
    add("Save/raw/stored again in memory", storedRaw, {"20991224001", Place::Memory});
}

[[maybe_unused]] const bool registered = (registerAll(), true);
} // namespace

FEEBOOK_BENCH_RATIO_MAIN()
