#pragma once
#include <QString>

// Which of a workbook's number formats show dates and times, and the text of a number cell.
namespace NumberFormats {
enum class Shows { Number, Date, Time, DateTime };

// A format built into Excel, by its index; those of Chinese Excel included.
Shows builtIn(int index);
// A format the workbook defines by its code, such as yyyy-mm-dd or h:mm AM/PM.
Shows ofCode(const QString& code);
// A date as yyyy-MM-dd, a time as hh:mm:ss, both parted by a blank; anything else, and a day
// outside Excel's calendar, as the number's shortest decimal text without exponent.
QString text(double value, Shows shows, bool from1904);
} // namespace NumberFormats
