#pragma once
#include <QDate>
#include <QString>

// Conversions between typed text and values, the same everywhere in the program.
// Text that does not convert throws ConversionError with a message for the user.
namespace Numbers {
// Number as typed: optional blanks, sign, ASCII digits with '.' as decimal separator, optional
// exponent; no grouping. The process locale plays no part.
double toFloat(const QString& text);
long double toExtended(const QString& text);
qint64 toInt(const QString& text);
// Calendar day typed as yyyy-MM-dd; month and day may lack their leading zero (2024-3-7).
QDate toDate(const QString& text);
QString formatDate(const QDate& date);
// The general number form: up to 15 significant digits, no grouping, no trailing zeros, "0" for zero;
// exponent form ("1E15", "1.5E-5") from 16 integer digits on and below 0.0001.
QString formatGeneral(long double value);
// An amount as the program shows it: rounded to cents (RoundToCents), then the general form
// ("23.45", "0.5", "300", "-20").
QString formatAmount(double value);
// An amount as printed: two decimals, no grouping, never "-0.00" ("23.50", "0.00").
QString formatCents(double value);
} // namespace Numbers

// value rounded to count decimals, halves to even, computed at extended precision; the result is a
// double's value. Pass amounts as double: only halves that a double holds exactly go to the even
// neighbour (0.25 -> 0.2, but 0.45 -> 0.5). Throws ConversionError when value * 10^count lies
// outside the 64-bit integer range.
long double RoundToDecimals(long double value, int count);

// An amount the program computes, stores, shows or prints, to the cent: sums and differences of
// amounts carry binary fractions (1000.2 - 500 - 500.2 is 5.7e-14) that would otherwise pile up
// and show, and a typed "100.005" would be kept with its half cent. The amount is rounded on the
// digits it reads as (its 15 significant digits), halves away from zero: 100.005 and 1.5 * 0.33
// give 100.01 and 0.5, though their nearest doubles lie just below the half. -0 becomes 0.
double RoundToCents(double value);
