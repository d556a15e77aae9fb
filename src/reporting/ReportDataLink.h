#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Query;

// The dataset links through which templates read the print tables of the data module:
// "qkdst_s" over qkdst (x_djbdy, receipts) and "qkdst2_s" over qkdst2 (x_tkdyb, refund vouchers).
class ReportDataLink {
public:
    using Row = QMap<QString, QString>; // column name in lower case -> printed text

    // The query behind a link, or nullptr for an unknown name or no data module.
    static Query* query(const QString& link);
    static QStringList linkNames();
    // Reads the print table afresh (close, then open) and returns its rows as printed text.
    static QList<Row> rows(const QString& link);
    // The columns a template may name, in the table's order.
    static QStringList columns(const QString& link);
};
