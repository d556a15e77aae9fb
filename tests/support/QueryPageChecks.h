#pragma once
#include "Biff2.h"
#include "PageSession.h"

#include <QDate>
#include <QVariant>

class QPushButton;
class Query;

// One receipt line of x_djmxb as a test arranges it. A null text stays NULL in the table.
struct LineRow {
    LineRow(QString number, QString date, QVariant student, QString item, double quantity, double amount,
            QString grade, QString className, QString kind = QStringLiteral("出库单"), QString level = {},
            QString unit = {}, QString campus = {}, QString payment = {})
        : djh(number), djrq(date), dwmc(student), gg(item), sl(quantity), je(amount), njmc(grade),
          bjmc(className), djlx(kind), xh(level), dw(unit), xqmc(campus), skfs(payment) {}
    QString djh, djrq;
    QVariant dwmc;
    QString gg;
    double sl, je;
    QString njmc, bjmc, djlx, xh, dw, xqmc, skfs;
};
void AddLines(const TestEnv& env, const QList<LineRow>& lines);

// The rows of a query's result as "value/value/...", the fields' display texts.
QStringList QueryRows(Query* query, const QStringList& fields);

inline QString DaysAgo(int days) {
    return QDate::currentDate().addDays(-days).toString("yyyy-MM-dd");
}

// Switches to the page that holds the control as the user does, unless it is shown already.
void ShowPageOf(PageSession& s, QWidget* control);
// Presses a button on its page.
void PressOnPage(PageSession& s, QPushButton* button);
// Presses an export button with a file name ready and reads the file back.
Biff2::Sheet ExportThrough(PageSession& s, QPushButton* button);
// The cells of a sheet's row up to its last filled one; gaps read as invalid.
QVariantList SheetRow(const Biff2::Sheet& sheet, int row);
// The pattern of a date field and its ">>>" button: hidden until the field is entered, a pick
// written as yyyy-MM-dd, hidden again, the focus then on focusAfter when one is named.
void CheckDateButton(PageSession& s, const QString& field, const QString& button, const QString& focusAfter);
