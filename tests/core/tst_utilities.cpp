/*
 * Tests the text and number helpers: Chinese capital amounts and their unit tables, rounding to
 * decimals and to cents, general, amount and cent formats, parsing of numbers, integers and dates,
 * and GBK encoding with byte-bounded truncation. Each data slot adds named columns and rows, and
 * its partner slot fetches them by those names and compares the helper's result. Refusals surface
 * as ConversionError, whose message() is compared word for word.
 */
#include "TestCases.h"
#include "core/Errors.h"
#include "core/text/Capitals.h"
#include "core/text/Gbk.h"
#include "core/text/Numbers.h"

#include <QtTest>

// Q_OBJECT makes the private slots visible to QtTest, which runs each X_data slot just before X;
// the .moc include at the end is required because the class lives in a .cpp file.
class TestUtilities : public TestCases {
    Q_OBJECT
private slots:
    // In these rows a run of zero digits writes a single 零, as in 1008 → 壹仟零捌. 整 closes the text
    // whenever the 分 digit is zero or absent. A zero integer part writes only 元, and an amount
    // with no integer digits writes no 元 at all.
    void capitals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1008") << "1008"
                              << "壹仟零捌元整";
        QTest::newRow("12.05") << "12.05"
                               << "壹拾贰元零伍分";
        QTest::newRow("1234.56") << "1234.56"
                                 << "壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("100000") << "100000"
                                << "壹拾万元整";
        // The zero digits between 亿 and the 万 group collapse into one 零, and 万 is still written
        // because its group holds 壹.
        QTest::newRow("100010000") << "100010000"
                                   << "壹亿零壹万元整";
        QTest::newRow("1000001") << "1000001"
                                 << "壹佰万零壹元整";
        QTest::newRow("10.5") << "10.5"
                              << "壹拾元伍角整";
        QTest::newRow("100.05") << "100.05"
                                << "壹佰元零伍分";
        QTest::newRow("40000.8") << "40000.8"
                                 << "肆万元捌角整";
        QTest::newRow("0") << "0"
                           << "元整";
        QTest::newRow("0.5") << "0.5"
                             << "元伍角整";
        QTest::newRow(".5") << ".5"
                            << "伍角整";
        QTest::newRow("empty") << ""
                               << "整";
        // When the whole 万 group is zero, no 万 is written after 亿.
        QTest::newRow("no 万 right after 亿") << "100000000"
                                              << "壹亿元整";
        QTest::newRow("亿 then 仟") << "100001000"
                                    << "壹亿零壹仟元整";
        // Nine integer digits is the most that can be written; ten are refused in
        // capitalsRefusesWhatItCannotWrite.
        QTest::newRow("largest") << "999999999.99"
                                 << "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("zero 分 ends in 整") << "12.30"
                                            << "壹拾贰元叁角整";
        QTest::newRow("pending zero before 角 writes none") << "20.5"
                                                            << "贰拾元伍角整";
        QTest::newRow("zero 角 before 分") << "3.07"
                                           << "叁元零柒分";
        // The third decimal is written as a bare digit. 整 still depends on 分: 1.234 has 分 3 and so
        // gets no 整, while 1.204 has 分 0, writes 零 before the 4, and ends in 整.
        QTest::newRow("third decimal has no unit") << "1.234"
                                                   << "壹元贰角叁分肆";
        QTest::newRow("zero before a third decimal") << "1.204"
                                                     << "壹元贰角零肆整";
        QTest::newRow("point without decimals") << "12."
                                                << "壹拾贰元整";
        // Text as typed into the refund dialog.
        QTest::newRow("blanks") << "  56.5 "
                                << "伍拾陆元伍角整";
        // Signs are accepted: a minus writes 负, but an amount that is zero, such as -0.00, writes
        // no 负.
        QTest::newRow("plus sign") << "+8"
                                   << "捌元整";
        QTest::newRow("minus sign") << "-20.5"
                                    << "负贰拾元伍角整";
        QTest::newRow("minus zero") << "-0.00"
                                    << "元整";
        QTest::newRow("leading zeros") << "007.5"
                                       << "柒元伍角整";
        QTest::newRow("zeros before point") << "00.5"
                                            << "元伍角整";
        // An exponent is expanded before the digits are written, so 1.5e2 becomes 150 and -25E-1
        // becomes -2.5.
        QTest::newRow("exponent") << "1.5e2"
                                  << "壹佰伍拾元整";
        QTest::newRow("negative exponent") << "-25E-1"
                                           << "负贰元伍角整";
    }
    void capitals() {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(AmountToChineseCapitals(amount), expected);
    }

    // Text that is not a plain number is refused with a message quoting it. More than nine integer
    // digits is refused as too large, and this is counted after exponent expansion, so 2e9 fails
    // while its message quotes the text as typed.
    void capitalsRefusesWhatItCannotWrite_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("grouping") << "1,000"
                                  << "'1,000' 不是有效的数值";
        QTest::newRow("letters") << "12元"
                                 << "'12元' 不是有效的数值";
        QTest::newRow("point alone") << "."
                                     << "'.' 不是有效的数值";
        QTest::newRow("sign alone") << "-"
                                    << "'-' 不是有效的数值";
        QTest::newRow("ten integer digits") << "1000000000"
                                            << "金额 1000000000 过大，无法写成大写金额";
        QTest::newRow("exponent too large") << "2e9"
                                            << "金额 2e9 过大，无法写成大写金额";
    }
    void capitalsRefusesWhatItCannotWrite() {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        // QFAIL is reached only if no exception is thrown; an exception of any other type is not
        // caught here.
        try {
            AmountToChineseCapitals(amount);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Lookups outside their tables return an empty QString instead of throwing. Integer places run
    // from 0 (元) to 8 (亿), with 拾 coming back at place 5 after 万 at place 4. Decimal places count
    // from 1, so places 0 and 3 have no unit.
    void capitalLookups() {
        QCOMPARE(CapitalDigit(0), QString("零"));
        QCOMPARE(CapitalDigit(9), QString("玖"));
        QCOMPARE(CapitalDigit(10), QString());
        QCOMPARE(CapitalDigit(-1), QString());
        QCOMPARE(IntegerPlaceUnit(0), QString("元"));
        QCOMPARE(IntegerPlaceUnit(4), QString("万"));
        QCOMPARE(IntegerPlaceUnit(5), QString("拾"));
        QCOMPARE(IntegerPlaceUnit(8), QString("亿"));
        QCOMPARE(IntegerPlaceUnit(9), QString());
        // Not the first digit of the place number: place 10 is no 拾.
        QCOMPARE(IntegerPlaceUnit(10), QString());
        QCOMPARE(DecimalPlaceUnit(1), QString("角"));
        QCOMPARE(DecimalPlaceUnit(2), QString("分"));
        QCOMPARE(DecimalPlaceUnit(3), QString());
        QCOMPARE(DecimalPlaceUnit(10), QString());
        QCOMPARE(DecimalPlaceUnit(0), QString());
    }

    // Ties go to the even digit only when the double holds the half exactly, as 2.5, 0.25 and 0.75
    // do. The double nearest 0.45 lies just above the half and the one nearest 0.35 lies just
    // below it, so they round up and down.
    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2.5 stays") << 2.5 << 1 << "2.5";
        QTest::newRow("0.25 to even") << 0.25 << 1 << "0.2";
        QTest::newRow("0.75 to even") << 0.75 << 1 << "0.8";
        QTest::newRow("100.25 to even") << 100.25 << 1 << "100.2";
        QTest::newRow("0.45 is above the half") << 0.45 << 1 << "0.5";
        QTest::newRow("0.35 is below the half") << 0.35 << 1 << "0.3";
        QTest::newRow("-0.25 to even") << -0.25 << 1 << "-0.2";
        QTest::newRow("-0.75 to even") << -0.75 << 1 << "-0.8";
        // A negative value that rounds to zero formats as "0", without a minus sign.
        QTest::newRow("-0.04 to zero") << -0.04 << 1 << "0";
        // 100.3 - 33.33 is about 66.97 plus binary noise. Rounding to one decimal gives 67.0,
        // which the general form writes as "67".
        QTest::newRow("difference of amounts") << (100.3 - 33.33) << 1 << "67";
        // Unlike RoundToCents and formatCents, which take 1.005 to 1.01, this rounds the double's
        // own value, which lies below 1.005, down to 1.00.
        QTest::newRow("count 2") << 1.005 << 2 << "1";
        QTest::newRow("count 0, half to even") << 2.5 << 0 << "2";
        QTest::newRow("count 0, 3.5 to even") << 3.5 << 0 << "4";
        // A negative count is treated as 0, so 7.6 rounds to a whole 8.
        QTest::newRow("negative count as 0") << 7.6 << -3 << "8";
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(Numbers::formatGeneral(RoundToDecimals(value, count)), expected);
    }

    void roundingResultIsTheDoubleQuotient() {
        // The quotient is a double, so it reads back exactly as the typed decimal.
        QCOMPARE(double(RoundToDecimals(0.25, 1)), 0.2);
        QCOMPARE(double(RoundToDecimals(12.34, 1)), 12.3);
    }

    // Sums and differences of amounts, as stored: exactly the cents they mean.
    void centsOfComputedAmounts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // The raw difference here is a tiny nonzero leftover from binary arithmetic; RoundToCents
        // must return exactly 0.0.
        QTest::newRow("paid in full leaves no rest") << (1000.2 - 500 - 500.2) << 0.0;
        QTest::newRow("owed after a payment") << (1000.2 - 500) << 500.2;
        QTest::newRow("received after repayments") << (0.1 + 0.2) << 0.3;
        QTest::newRow("negative rest") << (300.0 - 300.1) << -0.1;
        QTest::newRow("negative zero is zero") << -1e-13 << 0.0;
        // Halves of a cent as the amount reads, though its nearest double lies below them.
        QTest::newRow("typed half cent") << 100.005 << 100.01;
        QTest::newRow("product with a half cent") << (1.5 * 0.33) << 0.5;
        QTest::newRow("negative half cent") << -2.675 << -2.68;
        QTest::newRow("below half a cent") << 0.004 << 0.0;
        QTest::newRow("sum of large amounts") << (6.44 - 6.01 + 1702619.34 - 1655723.92) << 46895.85;
        QTest::newRow("fifteen digits") << 123456789012.345 << 123456789012.35;
        // 1e17 has no cents that a double can hold, so it comes back unchanged.
        QTest::newRow("beyond the cents") << 1e17 << 1e17;
    }
    void centsOfComputedAmounts() {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double cents = RoundToCents(value);
        QCOMPARE(cents, expected);
        // QCOMPARE treats -0.0 and 0.0 as equal, so this separate check ensures a zero result
        // never carries the sign bit.
        QVERIFY(!std::signbit(cents) || cents != 0);
        QCOMPARE(Numbers::formatGeneral(cents), Numbers::formatGeneral(expected));
    }

    // formatAmount drops trailing zeros, so -20 gives "-20". formatCents always writes two
    // decimals, rounds the typed half cent of 1.005 up, and writes a value that rounds to zero
    // without a sign.
    void amountForms() {
        QCOMPARE(Numbers::formatAmount(6.44 - 6.01), QString("0.43"));
        QCOMPARE(Numbers::formatAmount(702619.34 - 655723.92), QString("46895.42"));
        QCOMPARE(Numbers::formatAmount(-20), QString("-20"));
        QCOMPARE(Numbers::formatCents(23.5), QString("23.50"));
        QCOMPARE(Numbers::formatCents(1.005), QString("1.01"));
        QCOMPARE(Numbers::formatCents(-0.004), QString("0.00"));
    }

    void roundingOutOfRangeIsAnError() {
        // 1e18, -1e19 and NaN are refused, while 9e17 is still rounded and formats as "9E17".
        QVERIFY_THROWS_EXCEPTION(ConversionError, RoundToDecimals(1e18, 1));
        QVERIFY_THROWS_EXCEPTION(ConversionError, RoundToDecimals(-1e19, 0));
        QVERIFY_THROWS_EXCEPTION(ConversionError, RoundToDecimals(std::nan(""), 1));
        QCOMPARE(Numbers::formatGeneral(RoundToDecimals(9e17, 1)), QString("9E17"));
    }

    // Up to 15 significant digits stay in fixed form. Larger values switch to exponent form with a
    // capital E and no plus sign, as do values smaller than 0.0001.
    void generalForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("integer") << 1200.0 << "1200";
        QTest::newRow("no trailing zeros") << 12.50 << "12.5";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        // 0.1 + 0.2 is 0.30000000000000004 at 17 digits; cut to 15 significant digits it reads
        // "0.3".
        QTest::newRow("15 significant digits") << (0.1 + 0.2) << "0.3";
        QTest::newRow("negative") << -20.0 << "-20";
        QTest::newRow("15 digits stay fixed") << 999999999999999.0 << "999999999999999";
        QTest::newRow("16 digits in exponent form") << 1e15 << "1E15";
        QTest::newRow("small fixed") << 0.0001 << "0.0001";
        QTest::newRow("smaller in exponent form") << 0.000015 << "1.5E-5";
    }
    void generalForm() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Numbers::formatGeneral(value), expected);
    }

    void toFloat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "12" << 12.0;
        QTest::newRow("decimal") << "12.5" << 12.5;
        QTest::newRow("blanks") << " 3.25 " << 3.25;
        QTest::newRow("signs") << "-0.5" << -0.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("point last") << "5." << 5.0;
        QTest::newRow("exponent") << "1.5E3" << 1500.0;
    }
    void toFloat() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Numbers::toFloat(text), expected);
    }

    // The refusals cover empty or blank text, a lone sign or point, grouping, units, an incomplete
    // exponent, inf and nan, hex, a value beyond double range, and full-width digits even when
    // mixed with ASCII digits.
    void toFloatRefuses_data() {
        QTest::addColumn<QString>("text");
        for (const char* t : {"", " ", "-", ".", "abc", "1,000", "12元", "1e", "1.2.3", "inf", "nan", "0x10",
                              "1e999", "１２", "1２"})
            QTest::addRow("'%s'", t) << QString::fromUtf8(t);
    }
    void toFloatRefuses() {
        QFETCH(QString, text);
        try {
            Numbers::toFloat(text);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            // The message quotes the text exactly as given, blanks included.
            QCOMPARE(e.message(), QString("'%1' 不是有效的数值").arg(text));
        }
    }

    // toInt returns qint64, trims surrounding blanks, and refuses decimals and empty text.
    void toInt() {
        QCOMPARE(Numbers::toInt(" 42 "), qint64(42));
        QCOMPARE(Numbers::toInt("-7"), qint64(-7));
        QVERIFY_THROWS_EXCEPTION(ConversionError, Numbers::toInt("4.2"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, Numbers::toInt(""));
    }

    // Only yyyy-M-d with dashes is accepted; month and day may be one digit, but the year must
    // have four. An invalid expected QDate marks a row that must throw.
    void toDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full") << "2024-03-07" << QDate(2024, 3, 7);
        QTest::newRow("short month and day") << "2024-3-7" << QDate(2024, 3, 7);
        QTest::newRow("blanks") << " 2024-12-31 " << QDate(2024, 12, 31);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("not a day") << "2023-02-29" << QDate();
        QTest::newRow("month 13") << "2024-13-01" << QDate();
        QTest::newRow("other separator") << "2024/03/07" << QDate();
        QTest::newRow("with time") << "2024-03-07 10:00" << QDate();
        QTest::newRow("two-digit year") << "24-03-07" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void toDate() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // A valid expected date checks the parsed value; every other row has to end in the date
        // error.
        if (expected.isValid()) {
            QCOMPARE(Numbers::toDate(text), expected);
            return;
        }
        try {
            Numbers::toDate(text);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(e.message(), QString("'%1' 不是有效的日期，日期请按 yyyy-MM-dd 填写").arg(text));
        }
    }

    // The month and day are zero-padded back to two digits.
    void formatDate() { QCOMPARE(Numbers::formatDate(QDate(2024, 3, 7)), QString("2024-03-07")); }

    void gbk() {
        const QString text = "学生 Tom";
        const QByteArray bytes = Gbk::encode(text);
        QCOMPARE(bytes, QByteArray("\xd1\xa7\xc9\xfa Tom"));
        QCOMPARE(Gbk::decode(bytes), text);
        // Each Chinese character takes two GBK bytes and each ASCII character one, so "学生 Tom"
        // counts 2×2 + 4 = 8.
        QCOMPARE(Gbk::byteLength(text), 8);
        QCOMPARE(Gbk::byteLength(QString()), 0);
        // ¥ and characters outside the code page have no GBK bytes.
        QCOMPARE(Gbk::encode("¥12"), QByteArray("?12"));
        QCOMPARE(Gbk::encode(QString::fromUcs4(U"\U0001F600")), QByteArray("?"));
        QCOMPARE(Gbk::byteLength("¥12"), 3);
    }

    // Truncation stops at the last whole character that fits. "a学b" in 3 bytes keeps a (1 byte)
    // plus 学 (2 bytes), and fifty 学 take 100 bytes, so 99 keeps 49 of them (98 bytes).
    void gbkTruncated_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "学生" << 4 << "学生";
        QTest::newRow("never half a character") << "学生" << 3 << "学";
        QTest::newRow("mixed") << "a学b" << 3 << "a学";
        QTest::newRow("zero") << "abc" << 0 << "";
        QTest::newRow("99 bytes of 50 characters")
            << QString(50, QChar(0x5B66)) << 99 << QString(49, QChar(0x5B66));
    }
    void gbkTruncated() {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QString, expected);
        // The result is decoded before comparing, so a trailing half character would show up as a
        // mismatch.
        QCOMPARE(Gbk::decode(Gbk::encodeTruncated(text, maxBytes)), expected);
    }
};

// The macro supplies main() for this test class.
FEEBOOK_CORE_TEST_MAIN(TestUtilities)
#include "tst_utilities.moc"
