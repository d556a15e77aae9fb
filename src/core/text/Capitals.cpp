/*
 * Turns an amount text into capitals in two stages. AmountToChineseCapitals reduces the text to an
 * unsigned decimal without leading zeros and decides the sign. capitalsOfPlainDecimal then walks
 * the integer digits and then the decimals, writing each non-zero digit with its unit and one 零
 * for a run of zeros before it. The digit and unit tables are the public look-up functions below.
 */
#include "core/text/Capitals.h"
#include "core/Errors.h"
#include "core/text/Numbers.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
const QString Jiao = QStringLiteral("角");
const QString Fen = QStringLiteral("分");
constexpr int MaxIntegerDigits = 9;

// The capitals of a plain non-negative decimal without leading zeros ("1008", "0.5", ".5").
QString capitalsOfPlainDecimal(const QString& s) {
    const int dot = s.indexOf('.');
    const QString integerPart = dot < 0 ? s : s.left(dot);
    const QString decimalPart = dot < 0 ? QString() : s.mid(dot + 1);

    QString result;
    // Example "1008": 1 at place 3 gives 壹仟, the two zeros only set this flag, then 8 writes 零捌元,
    // and 整 ends it.
    bool zeroPending = false; // carries over from the integer part into the decimals
    for (int i = 0; i < integerPart.size(); ++i) {
        const int digit = integerPart.at(i).digitValue();
        const int place = int(integerPart.size()) - 1 - i;
        if (digit != 0) {
            if (zeroPending) result += CapitalDigit(0);
            result += CapitalDigit(digit) + IntegerPlaceUnit(place);
            zeroPending = false;
        } else {
            zeroPending = true;
            // Place 4 is 万: a zero there still writes 万 for the higher digits ("100000" gives
            // 壹拾万元整), except straight after 亿, where the whole 万 group is zero.
            if (place == 4 && !result.endsWith(IntegerPlaceUnit(8))) result += IntegerPlaceUnit(4);
            // A zero units digit still writes 元, so "10" gives 壹拾元.
            if (place == 0) result += IntegerPlaceUnit(0);
        }
    }
    for (int i = 0; i < decimalPart.size(); ++i) {
        const int digit = decimalPart.at(i).digitValue();
        if (digit == 0) {
            zeroPending = true;
            continue;
        }
        // Decimals after the second have no unit, and their digits are written bare.
        const QString unit = DecimalPlaceUnit(i + 1);
        // A zero before 角 writes nothing, but a zero before 分 does: "1.05" gives 壹元零伍分.
        if (zeroPending && unit != Jiao) result += CapitalDigit(0);
        result += CapitalDigit(digit) + unit;
        zeroPending = false;
    }
    if (!result.contains(Fen)) result += QStringLiteral("整");
    return result;
}
} // namespace

QString AmountToChineseCapitals(const QString& amount) {
    QString s = amount.trimmed();
    if (s.isEmpty()) return QStringLiteral("整");

    // A refund amount arrives as typed; anything the number conversion accepts is written here.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    bool negative = false;
    if (plain.match(s).hasMatch()) {
        negative = s.startsWith('-');
        if (negative || s.startsWith('+')) s.remove(0, 1);
    } else {
        const long double value = Numbers::toExtended(s);
        negative = value < 0;
        s = QString::number(double(negative ? -value : value), 'f', QLocale::FloatingPointShortest);
    }

    int dot = s.indexOf('.');
    if (dot < 0) dot = int(s.size());
    int leadingZeros = 0;
    // One digit is always kept before the point: "007.5" becomes "7.5" and "000" becomes "0"; ".5"
    // has dot 0 and loses nothing.
    while (leadingZeros < dot - 1 && s.at(leadingZeros) == '0')
        ++leadingZeros;
    s.remove(0, leadingZeros);
    dot -= leadingZeros;
    // Nine integer digits fill the unit table from 元 (place 0) to 亿 (place 8).
    if (dot > MaxIntegerDigits)
        throw ConversionError(QStringLiteral("金额 %1 过大，无法写成大写金额").arg(amount.trimmed()));

    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    // "-0.00" has no non-zero digit, so it gets no 负.
    if (negative && s.contains(nonZeroDigit)) return QStringLiteral("负") + capitalsOfPlainDecimal(s);
    return capitalsOfPlainDecimal(s);
}

void checkWritableInCapitals(const QString& amountText) {
    // The text is discarded; only the exception matters.
    AmountToChineseCapitals(amountText);
}

QString CapitalDigit(int digit) {
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    return digit >= 0 && digit < numerals.size() ? QString(numerals.at(digit)) : QString();
}

QString IntegerPlaceUnit(int place) {
    static const QString units = QStringLiteral("元拾佰仟万拾佰仟亿");
    return place >= 0 && place < units.size() ? QString(units.at(place)) : QString();
}

QString DecimalPlaceUnit(int place) {
    if (place == 1) return Jiao;
    if (place == 2) return Fen;
    return {};
}
