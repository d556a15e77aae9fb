/*
 * A fixture started and stopped around each case: start builds a fresh TestEnv, lets the arrange
 * callback fill its database, logs the administrator in and waits for the window to be active, and
 * stop tears both down. press goes through showPageOf, so a button on a hidden page first runs
 * that page's activation; exportThrough and checkDateButton build on press and on env's scripted
 * Ui.
 */
#include "QueryPageFixture.h"
#include "Query.h"
#include "TBrDateForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

void AddLines(const TestEnv& env, const QList<LineRow>& lines) {
    for (const LineRow& l : lines)
        env.exec(
            "insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,je,djlx,njmc,bjmc,xqmc,skfs) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {l.djh, l.djrq, l.dwmc, l.gg, l.xh, l.dw, l.sl, l.je, l.djlx, l.njmc, l.bjmc, l.xqmc, l.skfs});
}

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

void QueryPageFixture::start(const std::function<void(TestEnv&)>& arrange) {
    env = std::make_unique<TestEnv>();
    // arrange must be set: calling an empty std::function throws std::bad_function_call.
    arrange(*env);
    w = env->startMainWindow();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The script is cleared after the login, so the test starts with empty queues.
    env->ui.clear();
}

void QueryPageFixture::stop() {
    // The window goes before env, whose destruction deletes dbhouse and AppGlobal.
    delete w;
    w = nullptr;
    env.reset();
}

void QueryPageFixture::showPage(QWidget* page) {
    // A change of page emits pg1's currentChanged, which is what runs the page's activation.
    w->pg1->setCurrentWidget(page);
}

void QueryPageFixture::showPageOf(QWidget* control) {
    for (QWidget* p = control; p; p = p->parentWidget())
        if (w->pg1->indexOf(p) >= 0) {
            if (w->pg1->currentWidget() != p) showPage(p);
            return;
        }
}

void QueryPageFixture::setPermissions(const QString& lines) {
    // Written straight into Memo2, replacing what the login put there.
    w->Memo2->setPlainText(lines);
}

void QueryPageFixture::press(QPushButton* button) {
    showPageOf(button);
    QTest::keyClick(button, Qt::Key_Space);
}

Biff2::Sheet QueryPageFixture::exportThrough(QPushButton* button) {
    const QString path = env->path(button->objectName() + ".xls");
    // Removing the old file makes a failed export read as an empty sheet; the queued name answers
    // the save-file question.
    QFile::remove(path);
    env->ui.fileNames.enqueue(path);
    press(button);
    return Biff2::readSheet(path);
}

void QueryPageFixture::checkDateButton(const QString& fieldName, const QString& buttonName,
                                       const QString& focusAfter) {
    auto* field = w->control<QLineEdit>(fieldName);
    auto* button = w->control<QPushButton>(buttonName);
    QVERIFY(field && button);
    showPageOf(field);
    // Focus moves away, to the field, then to the button; the button must stay visible while it
    // holds the focus itself so the key press below reaches it.
    w->pg1->setFocus(); // away from the field, as after a pick that moved on to it
    QVERIFY(button->isHidden());
    field->setFocus();
    QVERIFY(button->isVisible());
    button->setFocus();
    QVERIFY(button->isVisible());

    env->ui.dialogs.enqueue([](QDialog* d) {
        static_cast<TBrDateForm*>(d)->setDate(QDate(2023, 2, 5));
        return int(QDialog::Accepted);
    });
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
