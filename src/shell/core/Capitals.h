#pragma once
#include <QString>

// An amount in Chinese capital numerals, as printed on receipts and refund vouchers.
QString AmountToChineseCapitals(const QString& amount);
QString CapitalDigit(int digit);
QString IntegerPlaceUnit(int place);
QString DecimalPlaceUnit(int place);
