#pragma once
#include <QString>

// Which of a workbook's number formats show dates and times, and the text of a number cell.
namespace NumberFormats {
// Elapsed is a time counted past whole days, as [h]:mm:ss shows it.
enum class Shows { Number, Date, Time, DateTime, Elapsed };

// A format built into Excel, by its index; those of Chinese Excel included.
Shows builtIn(int index);
// A format the workbook defines by its code, such as yyyy-mm-dd or h:mm AM/PM.
Shows ofCode(const QString& code);
// A date as yyyy-MM-dd, a time as hh:mm:ss, both parted by a blank, an elapsed time as hours
// (whole days included), minutes and seconds, 36:00:00 (-36:00:00 before its start); anything
// else, and a day outside Excel's calendar, as general() shows it. Excel's day 60 is the
// 29 February 1900 its calendar counts, 1900-02-29.
QString text(double value, Shows shows, bool from1904);
// A number as it shows in the General format: rounded to 15 significant digits, then its
// shortest decimal text without exponent (0.3 for 0.1+0.2, 33333333333333300000 for 1E+20/3).
QString general(double value);
// The same worked out through Qt's conversions to text and back, slowly: what general() gives for
// every number, and how it gives the few it cannot work out directly.
QString generalThroughQt(double value);
} // namespace NumberFormats
