/*
 * Tests the generators of daily document numbers for receipts, payments and refunds. Each number
 * is today's prefix followed by a sequence, for example "20" plus the date and three digits for a
 * receipt. A test stores numbers in the generator's table and then checks several rules: the next
 * draw is one past today's highest, other days are ignored, and a draw reserves nothing. It also
 * checks that using up a day's last sequence raises SilentAbort with a message to the user, and
 * that a sequence that is not a number raises ConversionError.
 */
#include "DatabaseEnv.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/data/DocNumbers.h"

#include <QtTest>
#include <functional>

namespace {
QString today() {
    // The date as six digits, two each for year, month and day, as the prefixes carry it.
    return QDate::currentDate().toString("yyMMdd");
}

// Pairs a number generator with the table and column it reads, and the prefix its numbers carry
// today.
struct Generator {
    std::function<QString()> next;
    QString table, column, prefix;
};

Generator generator(const QString& kind) {
    if (kind == "receipt") return {NextReceiptNumber, "x_djb", "djh", "20" + today()};
    // The payment prefix includes a fixed "001" after the date, so the five-digit sequence follows
    // it.
    if (kind == "payment") return {NextRepaymentNumber, "x_hkb", "zddh", "HK" + today() + "001"};
    // Any kind other than receipt or payment falls through to refunds.
    return {NextRefundNumber, "x_tkb", "djh", "TK" + today()};
}
} // namespace

class TestDocNumbers : public TestCases {
    Q_OBJECT
private slots:
    // Stored numbers (with "@" standing for today's prefix) and the number drawn next.
    void next_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyMMdd");
        const QString tomorrow = QDate::currentDate().addDays(1).toString("yyMMdd");

        QTest::newRow("receipt, empty table") << "receipt" << QStringList{} << "@001";
        QTest::newRow("receipt, only other days")
            << "receipt" << QStringList{"20" + yesterday + "517", "20" + tomorrow + "003"} << "@001";
        // The next number follows the highest stored sequence, not the last inserted: 001, 009 and
        // 002 give 010.
        QTest::newRow("receipt 009 -> 010") << "receipt" << QStringList{"@001", "@009", "@002"} << "@010";
        QTest::newRow("receipt 099 -> 100") << "receipt" << QStringList{"@099"} << "@100";
        QTest::newRow("receipt 998 -> 999") << "receipt" << QStringList{"@998"} << "@999";

        QTest::newRow("payment, empty table") << "payment" << QStringList{} << "@00001";
        QTest::newRow("payment, only other days")
            << "payment" << QStringList{"HK" + yesterday + "00100042"} << "@00001";
        QTest::newRow("payment 00099 -> 00100") << "payment" << QStringList{"@00099", "@00007"} << "@00100";
        QTest::newRow("payment 09999 -> 10000") << "payment" << QStringList{"@09999"} << "@10000";

        QTest::newRow("refund, empty table") << "refund" << QStringList{} << "@00001";
        QTest::newRow("refund, only other days")
            << "refund" << QStringList{"TK" + yesterday + "00311"} << "@00001";
        QTest::newRow("refund 00009 -> 00010") << "refund" << QStringList{"@00009"} << "@00010";
        QTest::newRow("refund 99998 -> 99999") << "refund" << QStringList{"@99998"} << "@99999";
    }
    void next() {
        QFETCH(QString, kind);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        DatabaseEnv env;
        const Generator g = generator(kind);
        for (const QString& number : stored)
            env.exec(QString("insert into %1(%2) values(?)").arg(g.table, g.column),
                     {QString(number).replace("@", g.prefix)});

        const QString first = g.next();
        QCOMPARE(first, expected.replace("@", g.prefix));
        // Not reserved: without a store the same number comes again.
        QCOMPARE(g.next(), first);
    }

    // A payment outlives its receipt when old data is cleared table by table; a new receipt
    // must not take its number, or the save would take the payment over.
    void receiptPassesNumbersOfStoredPayments() {
        DatabaseEnv env;
        const QString prefix = "20" + today();
        env.exec("insert into x_djb(djh) values(?)", {prefix + "003"});
        env.exec("insert into x_hkb(zddh,qkdh) values(?,?)", {"HK" + today() + "00100001", prefix + "007"});
        // The payment's qkdh, ending in 007, outranks the stored receipt 003, so the next receipt
        // is 008; once receipt 011 is stored it is 012.
        QCOMPARE(NextReceiptNumber(), prefix + "008");
        env.exec("insert into x_djb(djh) values(?)", {prefix + "011"});
        QCOMPARE(NextReceiptNumber(), prefix + "012");
    }

    void fullDayRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        QTest::newRow("receipt") << "receipt"
                                 << "999"
                                 << "今天的单据号已用完（每天最多999张单据），不能再开新单据！";
        QTest::newRow("payment") << "payment"
                                 << "99999"
                                 << "今天的收款单号已用完（每天最多99999笔），不能再收款！";
        QTest::newRow("refund") << "refund"
                                << "99999"
                                << "今天的退款单号已用完（每天最多99999笔），不能再退款！";
    }
    void fullDayRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, last);
        QFETCH(QString, message);
        DatabaseEnv env;
        const Generator g = generator(kind);
        // Storing the day's last allowed sequence leaves nothing to draw.
        env.exec(QString("insert into %1(%2) values(?)").arg(g.table, g.column), {g.prefix + last});
        QVERIFY_THROWS_EXCEPTION(SilentAbort, g.next());
        QCOMPARE(env.ui.lastText(), message);
    }

    void sequenceThatIsNoNumberIsAnError() {
        DatabaseEnv env;
        env.exec("insert into x_djb(djh) values(?)", {"20" + today() + "1x9"});
        // A stored sequence "1x9" is not skipped as foreign; it makes the draw fail.
        QVERIFY_THROWS_EXCEPTION(ConversionError, NextReceiptNumber());
    }
};

FEEBOOK_CORE_TEST_MAIN(TestDocNumbers)
#include "tst_docnumbers.moc"
