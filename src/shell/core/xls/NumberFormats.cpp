#include "shell/core/xls/NumberFormats.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace NumberFormats {
Shows builtIn(int index) {
    const auto within = [index](int first, int last) { return index >= first && index <= last; };
    if (index == 22) return Shows::DateTime;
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

QString text(double value, Shows shows, bool from1904) {
    // Excel's calendar ends on 9999-12-31.
    if (shows == Shows::Number || !(value >= 0 && value < 2958466)) {
        // Formula results carry binary noise, 0.1+0.2 giving 0.30000000000000004.
        const double shown = QString::number(value, 'g', 15).toDouble();
        return QString::number(shown, 'f', QLocale::FloatingPointShortest);
    }
    if (shows == Shows::Elapsed) {
        const qint64 seconds = std::llround(value * 86400);
        const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    }
    qint64 days = qint64(std::floor(value));
    int seconds = int(std::lround((value - double(days)) * 86400));
    if (seconds == 86400) {
        ++days;
        seconds = 0;
    }
    // Day 1 is 1900-01-01, and day 60 the 29 February that 1900 did not have.
    const QDate first = from1904 ? QDate(1904, 1, 1) : days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    const QString date = first.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
    switch (shows) {
    case Shows::Date:
        return date;
    case Shows::Time:
        return time;
    default:
        return date + u' ' + time;
    }
}
} // namespace NumberFormats
