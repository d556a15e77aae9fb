/*
 * Test helpers over a PageSession: they insert receipt lines into x_djmxb, flatten query results
 * to strings, switch pg1 to the page holding a control before pressing it, export through a
 * scripted file name and read the BIFF2 file back, and walk a date field through its ">>>" button.
 * ExportThrough builds on PressOnPage, which builds on ShowPageOf.
 */
#include "QueryPageChecks.h"
#include "core/data/Query.h"
#include "widgets/NamedChild.h"
#include "widgets/TBrDateForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

void AddLines(const TestEnv& env, const QList<LineRow>& lines) {
    for (const LineRow& l : lines)
        env.exec(
            "insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,je,djlx,njmc,bjmc,xqmc,skfs) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {l.djh, l.djrq, l.dwmc, l.gg, l.xh, l.dw, l.sl, l.je, l.djlx, l.njmc, l.bjmc, l.xqmc, l.skfs});
}

// Each row becomes the display texts of the named fields joined by '/', e.g. fields {"djh","sl"}
// with texts "D1" and "2" give "D1/2".
QStringList QueryRows(Query* query, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < query->recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells << Query::displayText(query->valueAt(r, query->fieldIndex(f)));
        out << cells.join('/');
    }
    return out;
}

void ShowPageOf(PageSession& s, QWidget* control) {
    // Climbs through the parents until one is a page of pg1; a control outside pg1 changes
    // nothing.
    for (QWidget* p = control; p; p = p->parentWidget())
        if (namedChild<QTabWidget>(s.w, "pg1")->indexOf(p) >= 0) {
            if (namedChild<QTabWidget>(s.w, "pg1")->currentWidget() != p)
                namedChild<QTabWidget>(s.w, "pg1")->setCurrentWidget(p);
            return;
        }
}

void PressOnPage(PageSession& s, QPushButton* button) {
    ShowPageOf(s, button);
    PageSession::press(button);
}

Biff2::Sheet ExportThrough(PageSession& s, QPushButton* button) {
    const QString path = s.env.path(button->objectName() + ".xls");
    // Removing the old file first means a press that writes nothing reads back an empty Sheet, not
    // an earlier export.
    QFile::remove(path);
    s.env.ui.fileNames.enqueue(path);
    PressOnPage(s, button);
    return Biff2::read(path);
}

QVariantList SheetRow(const Biff2::Sheet& sheet, int row) {
    // Finds the row's highest filled column: cells at (1,0) and (1,3) give four values with
    // invalid ones at 1 and 2; a row with no cells gives an empty list.
    int last = -1;
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
        if (it.key().first == row) last = qMax(last, it.key().second);
    QVariantList out;
    for (int c = 0; c <= last; ++c)
        out << sheet.at(row, c);
    return out;
}

void CheckDateButton(PageSession& s, const QString& fieldName, const QString& buttonName,
                     const QString& focusAfter) {
    auto* field = s.control<QLineEdit>(fieldName);
    auto* button = s.control<QPushButton>(buttonName);
    QVERIFY(field && button);
    ShowPageOf(s, field);
    // The active window lets the setFocus calls below deliver the focus changes that show and hide
    // the button. A failing check returns from this helper only.
    s.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    namedChild<QTabWidget>(s.w, "pg1")
        ->setFocus(); // away from the field, as after a pick that moved on to it
    QVERIFY(button->isHidden());
    field->setFocus();
    QVERIFY(button->isVisible());
    button->setFocus();
    QVERIFY(button->isVisible());

    s.env.ui.dialogs.enqueue([](QDialog* d) {
        static_cast<TBrDateForm*>(d)->setDate(QDate(2023, 2, 5));
        return int(QDialog::Accepted);
    });
    // Space opens the date dialog, which the queued answer sets to 2023-02-05 and accepts.
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(field->text(), QString("2023-02-05"));
    QVERIFY(button->isHidden());
    if (focusAfter.isEmpty()) return;
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    // An editable combo box keeps the focus in its line edit.
    if (qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
    QCOMPARE(focused->objectName(), focusAfter);
}
