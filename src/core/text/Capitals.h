#pragma once
#include <QString>

// An amount in Chinese capital numerals, as printed on receipts and refund vouchers:
// "1234.56" -> "壹仟贰佰叁拾肆元伍角陆分", "1008" -> "壹仟零捌元整", "" -> "整".
// The text is read as typed: blanks around it and a '+' are ignored, leading zeros dropped,
// a '-' writes "负" in front (not for zero), exponent notation is written out first.
// Throws ConversionError for text that is not a number and for 1,000,000,000 or more,
// which has no place in the unit table.
QString AmountToChineseCapitals(const QString& amount);
// Throws what AmountToChineseCapitals throws for this text, so an amount that could never be
// printed in capitals is refused before it is stored.
void checkWritableInCapitals(const QString& amountText);
// Table look-ups; empty text outside the table.
QString CapitalDigit(int digit);     // 0..9: "零" .. "玖"
QString IntegerPlaceUnit(int place); // 0 units .. 8 hundred millions: "元", "拾", .. "亿"
QString DecimalPlaceUnit(int place); // 1 "角", 2 "分"; later decimals have no unit
