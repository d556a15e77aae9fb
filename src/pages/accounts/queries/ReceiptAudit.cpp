#include "pages/accounts/queries/ReceiptAudit.h"
#include "core/data/PreparedStatement.h"
#include "core/data/QueryCalls.h"

void WriteAuditFlag(const QStringList& numbers, const QString& flag) {
    InTransaction([&] {
        // The statements are gone before the commit, so none is left running.
        PreparedStatement header(QStringLiteral("update x_djb set shf= :shf where djh= :djh "));
        PreparedStatement lines(QStringLiteral("update x_djmxb set shf= :shf where djh= :djh "));
        for (const QString& number : numbers)
            for (PreparedStatement* q : {&header, &lines})
                q->bind("shf", flag).bind("djh", number).exec();
    });
}
