#pragma once
#include <QString>

// The next document numbers of today, each the day's largest stored number plus one.
QString NextReceiptNumber();   // "20" + yymmdd + 3 digits, from x_djb
QString NextRepaymentNumber(); // "HK" + yymmdd + "001" + 5 digits, from x_hkb
QString NextRefundNumber();    // "TK" + yymmdd + 5 digits, from x_tkb
