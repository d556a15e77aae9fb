// The receipt save on a large school's file: a new receipt with its first payment, and a stored
// receipt saved again (replaced header and lines, first payment updated).
#include "BenchMain.h"
#include "BenchProgram.h"
#include "ReceiptSave.h"

namespace {
constexpr int Receipts = 100000;

ReceiptSave::Texts receipt(const QString& number) {
    ReceiptSave::Texts t;
    t.number = number;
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
    t.total = QStringLiteral("1100");
    t.totalQuantity = QStringLiteral("0");
    t.received = QStringLiteral("500");
    t.owed = QStringLiteral("600");
    const char* names[] = {"钢琴", "舞蹈", "书法", "美术"};
    for (int s = 0; s < ReceiptSave::SlotCount; ++s) {
        ReceiptSave::Slot& slot = t.items[s];
        slot.quantity = slot.price = slot.amount = QStringLiteral("0");
        if (s < ReceiptSave::DiscountSlots) slot.discount = QStringLiteral("0");
        if (s < 4) {
            slot.name = QString::fromUtf8(names[s]);
            slot.quantity = QStringLiteral("1");
            slot.price = slot.amount = QString::number(200 + 50 * s);
        }
    }
    return t;
}

// A program folder with 100,000 receipts, connected, logged in as the administrator.
struct SaveFixture : BenchProgram {
    SaveFixture() : BenchProgram(Receipts) { CurrentOperator = QStringLiteral("086"); }
};

// Each save commits, so the figure includes the file system's flush of the journal.
void BM_SaveNewReceipt(benchmark::State& state) {
    sharedFixture<SaveFixture>();
    static int sequence = 0;
    for (auto _ : state) {
        // Numbers of a day the generated file does not hold.
        ReceiptSave(receipt(QStringLiteral("20991231%1").arg(sequence++, 3, 10, QChar('0')))).write();
    }
}
BENCHMARK(BM_SaveNewReceipt)->Unit(benchmark::kMillisecond);

void BM_SaveStoredReceiptAgain(benchmark::State& state) {
    sharedFixture<SaveFixture>();
    const ReceiptSave::Texts texts = receipt(QStringLiteral("20991230001"));
    ReceiptSave(texts).write();
    for (auto _ : state)
        ReceiptSave(texts).write();
}
BENCHMARK(BM_SaveStoredReceiptAgain)->Unit(benchmark::kMillisecond);
} // namespace

FEEBOOK_BENCH_MAIN()
