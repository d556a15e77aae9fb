#include "core/text/Numbers.h"
#include "core/Errors.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace Numbers {
namespace {
[[noreturn]] void notANumber(const QString& text) {
    throw ConversionError(QStringLiteral("'%1' 不是有效的数值").arg(text));
}

// A pasted page of text would make the message as long; the start names the field's content
// well enough.
QString quotedStart(const QString& text) {
    constexpr int MaxCharacters = 40;
    qsizetype end = 0;
    for (int n = 0; n < MaxCharacters && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    return end < text.size() ? text.left(end) + QStringLiteral("…") : text;
}

bool parseExtended(const QString& text, long double* out) {
    // ASCII digits only, '.' as the point whatever the process locale says.
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (!re.match(text).hasMatch()) return false;
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.startsWith('+')) bytes.remove(0, 1);
    long double v = 0;
    const auto [end, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (ec != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}
} // namespace

long double toExtended(const QString& text) {
    long double v = 0;
    if (!parseExtended(text, &v)) notANumber(text);
    return v;
}

double toFloat(const QString& text) {
    const double v = double(toExtended(text));
    if (!std::isfinite(v)) notANumber(text);
    return v;
}

qint64 toInt(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return v;
}

QDate toDate(const QString& text) {
    // Month and day may be typed without their leading zero (2024-3-7), as people do.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    const QDate d =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!d.isValid())
        throw ConversionError(
            QStringLiteral("'%1' 不是有效的日期，日期请按 yyyy-MM-dd 填写").arg(quotedStart(text)));
    return d;
}

QString formatDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatGeneral(long double value) {
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    // Like "%.15Lg", but with '.' as the point whatever the process locale says.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, ec == std::errc() ? int(end - buf) : 0);
    // Exponent form as "1E20" / "1E-5": no '+', no leading zeros.
    const int e = s.indexOf('e');
    if (e >= 0) {
        QString mant = s.left(e);
        int exp = s.mid(e + 1).toInt();
        s = mant + 'E' + QString::number(exp);
    }
    return s;
}
QString formatAmount(double value) {
    return formatGeneral(RoundToCents(value));
}

QString formatCents(double value) {
    return QString::number(RoundToCents(value), 'f', 2);
}
} // namespace Numbers

long double RoundToDecimals(long double value, int count) {
    long double factor = 1;
    for (int i = 0; i < count; ++i)
        factor *= 10;
    // The product is formed at extended precision from the value as given, so only halves that
    // the value holds exactly go to the even neighbour (0.25 -> 0.2, 0.45 -> 0.5).
    const long double scaled = value * factor;
    constexpr long double limit = 9223372036854775808.0L; // 2^63
    if (!(scaled >= -limit && scaled < limit))
        throw ConversionError(QStringLiteral("无效的浮点运算：%1 无法保留 %2 位小数")
                                  .arg(Numbers::formatGeneral(value))
                                  .arg(count));
    long double whole = std::round(scaled); // halves away from zero, corrected below
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5L && std::fmod(whole, 2.0L) != 0)
        whole -= std::copysign(1.0L, scaled);
    return static_cast<double>(static_cast<long double>(whole) / factor);
}

double RoundToCents(double value) {
    if (!std::isfinite(value) || value == 0) return value == 0 ? 0.0 : value;
    // The 15 significant digits the amount reads as: d.dddddddddddddde±x.
    char buf[40];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    if (ec != std::errc()) return value;
    qint64 digits = 0;
    const char* p = buf;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits = digits * 10 + (*p - '0');
    int exponent = 0;
    std::from_chars(p + 1 + (p + 1 != end && p[1] == '+'), end, exponent);
    // The amount is digits * 10^(exponent - 14); in cents digits * 10^(exponent - 12).
    const int drop = 12 - exponent;
    long double cents = 0;
    if (drop <= 0) {
        cents = static_cast<long double>(digits);
        for (int i = 0; i < -drop; ++i)
            cents *= 10;
    } else if (drop <= 15) {
        qint64 scale = 1;
        for (int i = 1; i < drop; ++i)
            scale *= 10;
        const qint64 firstDropped = (digits / scale) % 10;
        cents = static_cast<long double>(digits / (scale * 10) + (firstDropped >= 5 ? 1 : 0));
    }
    // Whole cents divided in double: the nearest double to the decimal amount, as typing it gives.
    const double result = static_cast<double>(cents) / 100.0;
    return result == 0 ? 0.0 : std::copysign(result, value);
}
