/*
 * Writes one audit flag to the header and lines of each listed receipt, inside a single
 * WriteListedRows call.
 */
#include "pages/accounts/queries/ReceiptAudit.h"
#include "core/data/ListedRows.h"
#include "core/data/PreparedStatement.h"

void WriteAuditFlag(const ListedRows& receipts, const QString& flag) {
    WriteListedRows(receipts, [&] {
        // The statements are gone before the commit, so none is left running.
        PreparedStatement header(QStringLiteral("update x_djb set shf= :shf where djh= :djh "));
        PreparedStatement lines(QStringLiteral("update x_djmxb set shf= :shf where djh= :djh "));
        // For each receipt number, the header update runs before the lines update, both with the
        // same flag.
        for (const QString& number : receipts.keys())
            for (PreparedStatement* q : {&header, &lines})
                q->bind("shf", flag).bind("djh", number).exec();
    });
}
