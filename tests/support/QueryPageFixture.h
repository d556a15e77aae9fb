#pragma once
#include "Biff2Sheet.h"
#include "TFormmain.h"
#include "TestEnv.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>

class QPushButton;
class Query;

// One receipt line of x_djmxb as a test arranges it. A null name stays NULL in the table.
struct LineRow {
    LineRow(QString djh, QString djrq, QVariant dwmc, QString gg, double sl, double je, QString njmc,
            QString bjmc, QString djlx = QStringLiteral("出库单"), QString xh = {}, QString dw = {},
            QString xqmc = {}, QString skfs = {})
        : djh(djh), djrq(djrq), dwmc(dwmc), gg(gg), sl(sl), je(je), njmc(njmc), bjmc(bjmc), djlx(djlx),
          xh(xh), dw(dw), xqmc(xqmc), skfs(skfs) {}
    QString djh, djrq;
    QVariant dwmc;
    QString gg;
    double sl, je;
    QString njmc, bjmc, djlx, xh, dw, xqmc, skfs;
};
void AddLines(const TestEnv& env, const QList<LineRow>& lines);

// A logged-in, shown and active main window over data arranged before the login.
struct QueryPageFixture {
    std::unique_ptr<TestEnv> env;
    TFormmain* w = nullptr;

    void start(const std::function<void(TestEnv&)>& arrange);
    void stop();
    // Switches to a page as the user does (running the switch's initialisation).
    void showPage(QWidget* page);
    // Shows the page that holds the control.
    void showPageOf(QWidget* control);
    // The operator's permission list as the login leaves it, one name per line.
    void setPermissions(const QString& lines);

    // Presses a button (Space) on its page, so errors and refusals end up in the scripted Ui.
    void press(QPushButton* button);
    // Presses the export button with a file name ready and reads the file back.
    Biff2::Sheet exportThrough(QPushButton* button);
    // The pattern of a date field and its ">>>" button: hidden until the field is entered, a pick
    // written as yyyy-MM-dd, hidden again, the focus then on focusAfter when one is named.
    void checkDateButton(const QString& field, const QString& button, const QString& focusAfter);
};

// The rows of a query's result as "value/value/...", the fields' display texts.
QStringList QueryRows(Query* query, const QStringList& fields);

inline QString DaysAgo(int days) {
    return QDate::currentDate().addDays(-days).toString("yyyy-MM-dd");
}
