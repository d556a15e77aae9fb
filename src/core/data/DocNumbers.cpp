#include "core/data/DocNumbers.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"

#include <QDate>
#include <QRegularExpression>

namespace {
struct Series {
    QString statement;
    QString param;
    // A second column whose numbers the series must pass as well; empty when there is none.
    QString alsoStatement;
    QString alsoParam;
    QString prefixStart; // before yymmdd
    QString prefixEnd;   // after yymmdd
    int width;           // digits of the daily sequence
    QString fullMessage; // shown when the day's numbers are used up
};

// The largest stored number with the prefix, as text; empty when there is none.
QString largestOfToday(const QString& statement, const QString& param, const QString& prefix) {
    OpenQuery(dbhouse->qlsh, statement, {{param, prefix + '%'}});
    return dbhouse->qlsh->asText(QStringLiteral("expr1000"));
}

QString nextNumber(const Series& series) {
    const QString prefix =
        series.prefixStart + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + series.prefixEnd;
    QString max = largestOfToday(series.statement, series.param, prefix);
    if (!series.alsoStatement.isEmpty())
        max = qMax(max, largestOfToday(series.alsoStatement, series.alsoParam, prefix));
    if (max.isEmpty()) return prefix + QString(series.width - 1, '0') + '1';

    const QString stored = max.mid(prefix.size(), series.width);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(stored).hasMatch())
        throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(stored));
    const qint64 next = stored.toLongLong() + 1;
    QString sequence = QString::number(next);
    // A wider sequence would sort below the stored maximum as text and the next call would
    // repeat a stored number, so a full day ends here.
    if (sequence.size() > series.width) Ui::refuse(series.fullMessage);
    return prefix + sequence.rightJustified(series.width, '0');
}
} // namespace

QString NextReceiptNumber() {
    static const Series receipts{
        QStringLiteral("select max(djh) as expr1000 from x_djb  where djh like :djh "), QStringLiteral("djh"),
        // A payment may outlive its receipt (the clearing of old data goes by each table's own
        // date); a new receipt under that number would take the payment over.
        QStringLiteral("select max(qkdh) as expr1000 from x_hkb where qkdh like :qkdh"),
        QStringLiteral("qkdh"), QStringLiteral("20"), QString(), 3,
        QStringLiteral("今天的单据号已用完（每天最多999张单据），不能再开新单据！")};
    return nextNumber(receipts);
}

QString NextRepaymentNumber() {
    static const Series payments{
        QStringLiteral("select max(zddh) as expr1000 from x_hkb where zddh like :zddh"),
        QStringLiteral("zddh"),
        QString(),
        QString(),
        QStringLiteral("HK"),
        QStringLiteral("001"),
        5,
        QStringLiteral("今天的收款单号已用完（每天最多99999笔），不能再收款！")};
    return nextNumber(payments);
}

QString NextRefundNumber() {
    static const Series refunds{QStringLiteral("select max(djh) as expr1000 from x_tkb where djh like :djh"),
                                QStringLiteral("djh"),
                                QString(),
                                QString(),
                                QStringLiteral("TK"),
                                QString(),
                                5,
                                QStringLiteral("今天的退款单号已用完（每天最多99999笔），不能再退款！")};
    return nextNumber(refunds);
}
