#pragma once
#include <QString>
#include <QStringList>

// Sets the audit flag shf of receipts, header and lines alike. All receipts in one transaction
// with its two statements prepared once: either every receipt has the new flag in both tables,
// or nothing changed and a DatabaseError tells why.
void WriteAuditFlag(const QStringList& numbers, const QString& flag);
