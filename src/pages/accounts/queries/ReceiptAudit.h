#pragma once
#include <QString>

class ListedRows;

// Sets the audit flag shf of receipts chosen in the receipt list, header and lines alike. All
// receipts in one transaction with its two statements prepared once: either every receipt has the
// new flag in both tables, or nothing changed: a receipt no longer stored as listed refuses them
// all, and a DatabaseError tells why otherwise.
void WriteAuditFlag(const ListedRows& receipts, const QString& flag);
