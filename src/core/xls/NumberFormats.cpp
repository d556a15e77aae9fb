#include "core/xls/NumberFormats.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace NumberFormats {
Shows builtIn(int index) {
    const auto within = [index](int first, int last) { return index >= first && index <= last; };
    if (index == 22) return Shows::DateTime;
    if (index == 46) return Shows::Elapsed; // [h]:mm:ss
    // Chinese Excel's own formats 27 to 36 and 50 to 58 hold times among its dates.
    if (within(18, 21) || within(32, 35) || within(45, 47) || within(55, 56)) return Shows::Time;
    if (within(14, 17) || within(27, 36) || within(50, 58)) return Shows::Date;
    return Shows::Number;
}

Shows ofCode(const QString& code) {
    bool day = false, month = false, time = false, elapsed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u';') break; // the format of positive numbers is the first section
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0) break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // a character shown as it is, or its width, or the one filling the cell
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) break;
            // [h], [mm] and [ss] are elapsed time; colours, conditions and locales show nothing.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                QStringLiteral("hms").contains(inside[0]))
                elapsed = true;
            i = end;
        } else if (c == u'y' || c == u'd') {
            day = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        }
    }
    if (elapsed) return Shows::Elapsed;
    // Beside hours or seconds, m is minutes.
    const bool date = day || (month && !time);
    if (date && time) return Shows::DateTime;
    if (date) return Shows::Date;
    return time ? Shows::Time : Shows::Number;
}

namespace {
// Excel's calendar ends on 9999-12-31.
constexpr double DaysInCalendar = 2958466;
// The most characters a number shows as: a sign and 15 digits after 323 zeros for the smallest.
constexpr int MaxTextLength = 344;

// At least two digits, as hours, minutes and seconds show.
char* twoDigits(char* out, qint64 n) {
    if (n < 10) *out++ = '0';
    return std::to_chars(out, out + 20, n).ptr;
}

// Hours, minutes and seconds of so many seconds.
char* clock(char* out, qint64 seconds) {
    out = twoDigits(out, seconds / 3600);
    *out++ = ':';
    out = twoDigits(out, seconds / 60 % 60);
    *out++ = ':';
    return twoDigits(out, seconds % 60);
}

// Hours past whole days, then minutes and seconds.
char* elapsed(char* out, double value) {
    const qint64 seconds = std::llround(value * 86400);
    if (seconds < 0) *out++ = '-';
    return clock(out, std::abs(seconds));
}

char* date(char* out, int year, int month, int day) {
    for (int divisor = 1000; divisor > 0; divisor /= 10)
        *out++ = char('0' + year / divisor % 10);
    *out++ = '-';
    out = twoDigits(out, month);
    *out++ = '-';
    return twoDigits(out, day);
}

// A decimal of these significant digits (the first not 0) times ten to the exponent of the first,
// written out without exponent.
char* fixed(char* out, const char* digits, int count, int exponent, bool negative) {
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (negative) *out++ = '-';
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy_n(digits, count, out);
    }
    if (exponent >= count - 1) {
        out = std::copy_n(digits, count, out);
        return std::fill_n(out, exponent - count + 1, '0');
    }
    out = std::copy_n(digits, exponent + 1, out);
    *out++ = '.';
    return std::copy_n(digits + exponent + 1, count - exponent - 1, out);
}

// Digits and exponent of std::to_chars' scientific form, such as 1.25e+02; the digit count.
int scientific(const char* begin, const char* end, char* digits, int* exponent) {
    int count = 0;
    const char* p = begin;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    std::from_chars(p + 1 + (p[1] == '+'), end, *exponent);
    return count;
}

char* general(char* out, double value) {
    const double magnitude = std::abs(value);
    // Whole numbers of up to 15 digits show as they are; -0 is left to Qt.
    if (magnitude < 1e15 && value == std::trunc(value) && (value != 0 || !std::signbit(value)))
        return std::to_chars(out, out + 20, qint64(value)).ptr;
    // Far from the ends of the doubles, where every decimal of 15 digits reads back as itself.
    if (magnitude > 1e-300 && magnitude < 1e300) {
        char shown[40], digits[40];
        int exponent = 0;
        // The shortest digits that read back as the number. Of up to 15 they are its rounding to
        // 15 digits: the number lies far nearer to them than to any other decimal of 15 digits.
        auto written = std::to_chars(shown, shown + sizeof shown, magnitude, std::chars_format::scientific);
        int count = scientific(shown, written.ptr, digits, &exponent);
        // 16 digits ending in 5 may be the number exactly, halfway between two of 15, where
        // roundings part ways; otherwise rounding to 15 digits has one answer.
        if (count <= 15 || !(count == 16 && digits[15] == '5')) {
            if (count > 15) {
                written =
                    std::to_chars(shown, shown + sizeof shown, magnitude, std::chars_format::scientific, 14);
                count = scientific(shown, written.ptr, digits, &exponent);
            }
            // A decimal of 15 digits reads back as a number whose shortest digits are its own.
            return fixed(out, digits, count, exponent, value < 0);
        }
    }
    const QByteArray slow = generalThroughQt(value).toLatin1();
    return std::copy_n(slow.constData(), qMin<qsizetype>(slow.size(), MaxTextLength), out);
}
} // namespace

QString general(double value) {
    char out[MaxTextLength];
    return QString::fromLatin1(out, general(out, value) - out);
}

QString generalThroughQt(double value) {
    // Formula results carry binary noise, 0.1+0.2 giving 0.30000000000000004.
    const double shown = QString::number(value, 'g', 15).toDouble();
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

QString text(double value, Shows shows, bool from1904) {
    char buffer[MaxTextLength];
    char* out = buffer;
    const auto written = [&buffer](const char* end) { return QString::fromLatin1(buffer, end - buffer); };
    if (shows == Shows::Elapsed && std::abs(value) < DaysInCalendar) return written(elapsed(out, value));
    if (shows == Shows::Number || !(value >= 0 && value < DaysInCalendar))
        return written(general(out, value));
    qint64 days = qint64(std::floor(value));
    int seconds = int(std::lround((value - double(days)) * 86400));
    if (seconds == 86400) {
        ++days;
        seconds = 0;
    }
    if (shows != Shows::Time) {
        // Day 1 is 1900-01-01, and day 60 the 29 February that 1900 did not have.
        int year = 1900, month = 2, day = 29;
        if (from1904 || days != 60) {
            const QDate first = from1904    ? QDate(1904, 1, 1)
                                : days < 60 ? QDate(1899, 12, 31)
                                            : QDate(1899, 12, 30);
            first.addDays(days).getDate(&year, &month, &day);
        }
        out = date(out, year, month, day);
        if (shows == Shows::Date) return written(out);
        *out++ = ' ';
    }
    return written(clock(out, seconds));
}
} // namespace NumberFormats
