/*
 * Tests that one-line fields never hold a line break, whichever way text comes in. Edit107 on the
 * main window and the line edit of the login dialog's ComboBox1 are fed through five roads by
 * bringIn. Every textChanged value is recorded and must be free of CR and LF. Breaks at the ends
 * of the field's text are dropped, and a run of breaks between two texts becomes one space, so
 * "张三\r\n\r\n一班\n" becomes "张三 一班".
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "frame/SettingsPage.h"
#include "frame/TFormmain.h"
#include "pages/login/TFormdl.h"
#include "widgets/NamedChild.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

namespace {
const QString Broken = QStringLiteral("张三\r\n\r\n一班\n");
const QString Joined = QStringLiteral("张三 一班");

// Puts text into a field the way the named road does.
void bringIn(QLineEdit* field, const QString& road, const QString& text) {
    field->setFocus();
    if (road == "paste key") {
        // Both paste roads go through the clipboard: one presses Ctrl+V, the other calls paste
        // directly.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else if (road == "paste from the menu") {
        QApplication::clipboard()->setText(text);
        field->paste();
    } else if (road == "input method") {
        // The text arrives as a committed input-method string, not as key presses.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(field, &typed);
    } else if (road == "drop") {
        QMimeData data;
        data.setText(text);
        // The drop point lies near the right edge, so the text lands after any existing text. A
        // drag-enter precedes the drop, as in a real drag.
        const QPoint at(field->width() - 2, field->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
    } else if (road == "code") {
        field->setText(text);
    }
}
} // namespace

class TestOneLineFields : public TestCases {
    Q_OBJECT
private slots:
    void lineBreaksNeverReachAField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("road");
        for (const char* field : {"Edit107", "ComboBox1"})
            for (const char* road : {"paste key", "paste from the menu", "input method", "drop", "code"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(field, road))) << field << road;
    }
    void lineBreaksNeverReachAField() {
        QFETCH(QString, field);
        QFETCH(QString, road);
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        QWidget* window = w;
        QLineEdit* edit = namedChild<QLineEdit>(w, "Edit107");
        if (field == "ComboBox1") {
            // Formdl exists once the main window has started, so its ComboBox1 is tested on that
            // live dialog.
            window = Formdl;
            edit = namedChild<QComboBox>(Formdl, "ComboBox1")->lineEdit();
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The field is cleared before the connection, so seen records only the text brought in.
        edit->clear();
        // Every text the field reports is one line, so change reactions never see a break.
        QStringList seen;
        connect(edit, &QLineEdit::textChanged, edit, [&](const QString& t) { seen << t; });
        bringIn(edit, road, Broken);
        QCOMPARE(edit->text(), Joined);
        QVERIFY(!seen.isEmpty());
        for (const QString& t : seen)
            QVERIFY2(!t.contains('\r') && !t.contains('\n'), qPrintable(t));
    }

    void aBreakBetweenTypedTextKeepsTheCursorInPlace() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* edit = namedChild<QLineEdit>(w, "Edit107");
        edit->setFocus();
        edit->setText("收据抬头");
        // The cursor sits between the two characters "收据" and "抬头" when the paste happens.
        edit->setCursorPosition(2);
        QApplication::clipboard()->setText("\n专用\r\n");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Breaks at both ends of the pasted text become spaces because text surrounds them. Typing
        // continues right after the inserted text and its trailing space, so "X" lands before
        // "抬头".
        QCOMPARE(edit->text(), QString("收据 专用 抬头"));
        QTest::keyClicks(edit, "X");
        QCOMPARE(edit->text(), QString("收据 专用 X抬头"));
    }
};

FEEBOOK_TEST_MAIN(TestOneLineFields)
#include "tst_onelinefields.moc"
