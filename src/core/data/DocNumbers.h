#pragma once
#include <QString>

// The next document numbers of today, each the day's largest stored number plus one. A number is
// not reserved: until a row carrying it is stored, every call of the day returns the same one, so
// a record is given its number inside the transaction that stores it (InTransaction takes the
// write lock first, and no other copy of the program can draw the same number meanwhile).
// When the day's sequence is used up the call refuses (Ui::refuse) rather than repeat a number.
QString NextReceiptNumber();   // "20" + yymmdd + 3 digits, past x_djb.djh and x_hkb.qkdh
QString NextRepaymentNumber(); // "HK" + yymmdd + "001" + 5 digits, from x_hkb
QString NextRefundNumber();    // "TK" + yymmdd + 5 digits, from x_tkb
