/*
 * Maps report dataset link names, compared case-insensitively, onto two shared dbhouse queries.
 * rows() reopens the query and copies each record into a Row keyed by lower-case field name with
 * display text. An unknown link, or no dbhouse, gives no query and empty results.
 */
#include "reporting/ReportDataLink.h"
#include "core/data/Query.h"
#include "core/data/Tdbhouse.h"

Query* ReportDataLink::query(const QString& link) {
    if (!dbhouse) return nullptr;
    if (link.compare(QLatin1String("qkdst_s"), Qt::CaseInsensitive) == 0) return dbhouse->qkdst;
    if (link.compare(QLatin1String("qkdst2_s"), Qt::CaseInsensitive) == 0) return dbhouse->qkdst2;
    return nullptr;
}

QStringList ReportDataLink::linkNames() {
    return {QStringLiteral("qkdst_s"), QStringLiteral("qkdst2_s")};
}

QList<ReportDataLink::Row> ReportDataLink::rows(const QString& link) {
    QList<Row> result;
    Query* q = query(link);
    if (!q) return result;
    // Closing first makes open() read the rows afresh.
    q->close();
    q->open();
    const QStringList fields = q->fieldNames();
    for (int r = 0; r < q->recordCount(); ++r) {
        Row row;
        for (int c = 0; c < fields.size(); ++c)
            row.insert(fields[c].toLower(), Query::displayText(q->valueAt(r, c)));
        result.append(row);
    }
    return result;
}

QStringList ReportDataLink::columns(const QString& link) {
    Query* q = query(link);
    if (!q) return {};
    // Opened only when inactive, so a query already open is not reread.
    if (!q->active()) q->open();
    return q->fieldNames();
}
