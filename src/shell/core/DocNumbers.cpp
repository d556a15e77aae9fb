/*
 * Builds each document number from a fixed prefix, today's date as yyMMdd and a fixed starting
 * sequence.
 */
#include "DocNumbers.h"

#include <QDate>

// Placeholder until the generators are built.
QString NextReceiptNumber() { return "20" + QDate::currentDate().toString("yyMMdd") + "001"; }
QString NextRepaymentNumber() { return "HK" + QDate::currentDate().toString("yyMMdd") + "00100001"; }
QString NextRefundNumber() { return "TK" + QDate::currentDate().toString("yyMMdd") + "00001"; }
