/*
 * Converts typed text to numbers and dates, throwing ConversionError with a message on bad input,
 * and formats numbers and dates back to text. Decimal text must first match a plain decimal
 * pattern, so hex, inf, nan and trailing characters that strtold alone would take are refused; it
 * is then parsed at long double precision, which toFloat narrows to double.
 */
#include "Numbers.h"
#include "Errors.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Numbers {
namespace {
bool parseExtended(const QString& text, long double* out)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    const QByteArray bytes = text.trimmed().toLatin1();
    char* end = nullptr;
    const long double v = std::strtold(bytes.constData(), &end);
    // A value too large for long double comes back infinite and is refused too.
    if (end == bytes.constData() || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}
} // namespace

long double toExtended(const QString& text)
{
    long double v = 0;
    if (!parseExtended(text, &v))
        throw ConversionError(QStringLiteral("'%1' 不是有效的数值").arg(text));
    return v;
}

double toFloat(const QString& text) { return double(toExtended(text)); }

qint64 toInt(const QString& text)
{
    bool ok = false;
    // Decimals such as 12.0 and out-of-range values fail here.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return v;
}

QDate toDate(const QString& text)
{
    // The month and day need two digits each: 5 in place of 05 fails.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' 不是有效的日期，日期请按 yyyy-MM-dd 填写").arg(text));
    return d;
}

QString formatDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString formatGeneral(long double value)
{
    // Zero, NaN and both infinities print as 0.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    // Fifteen significant digits, so 0.1 prints as 0.1 and not its binary tail.
    std::snprintf(buf, sizeof buf, "%.15Lg", value);
    QString s = QString::fromLatin1(buf);
    // Exponent form as "1E20" / "1E-5": no '+', no leading zeros.
    const int e = s.indexOf('e');
    if (e >= 0) {
        QString mant = s.left(e);
        // toInt drops the '+' and leading zeros: e+20 becomes 20, e-05 becomes -5.
        int exp = s.mid(e + 1).toInt();
        s = mant + 'E' + QString::number(exp);
    }
    return s;
}
} // namespace Numbers

// Placeholder until the rounding is built.
long double RoundToDecimals(long double value, int) { return value; }
