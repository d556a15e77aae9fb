/*
 * Drives the receipt settings pages of a started main window through their widgets, the way a user
 * would, and checks what reaches the settings file, AppGlobal and the entry page. Each case builds
 * its own TestEnv and window. It switches tabs with openPage so that the window's own tab-change
 * handling runs, and reads the file back through stored after each action. The data methods feed
 * their test row by row, and QFETCH reads each column by the name its data method gave it.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/settings/TGlobal.h"
#include "frame/SettingsPage.h"
#include "frame/TFormmain.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/NamedChild.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// The settings as a fresh start would read them from the file.
TGlobal stored(const TestEnv& env) {
    // Built anew on each call, so a check made after a save sees the file as that save left it.
    return TGlobal(env.path("Feebook.ini"));
}

// A switch to a page as the user makes it.
void openPage(TFormmain* w, const QString& name) {
    // The page is changed through the tab widget pg1 rather than shown directly, which lets the
    // checks below see a page refill its fields each time it is opened.
    namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(w->findChild<QWidget*>(name));
}
} // namespace

class TestReceiptSettings : public TestCases {
    Q_OBJECT
private slots:
    void titleAndNoticesAreStoredOnlyBySave_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notice1");
        QTest::addColumn<QString>("notice2");
        QTest::newRow("new texts") << "阳光培训学校收费收据"
                                   << "1、费用一经缴纳概不退还"
                                   << "2、请家长按时接送。";
        // All three texts are emptied: a save must store the empty texts as well, not keep the old
        // ones.
        QTest::newRow("emptied") << ""
                                 << ""
                                 << "";
    }
    void titleAndNoticesAreStoredOnlyBySave() {
        QFETCH(QString, title);
        QFETCH(QString, notice1);
        QFETCH(QString, notice2);
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        openPage(w, "TabSheet4");
        // These are the texts a fresh environment starts with; the checks of what was not stored
        // compare against them.
        QCOMPARE(namedChild<QLineEdit>(w, "Edit107")->text(), QString("收据收据专用票据"));
        QCOMPARE(namedChild<QLineEdit>(w, "Edit110")->text(),
                 QString("1、以上费用为不含税价格,家长如需开发票需另加总额的3%"));
        QCOMPARE(namedChild<QLineEdit>(w, "Edit111")->text(), QString("2、请学生按时到校上课。"));

        // Typed but not saved: nothing stored; the page shows the stored texts when opened again.
        namedChild<QLineEdit>(w, "Edit107")->setText(title);
        namedChild<QLineEdit>(w, "Edit110")->setText(notice1);
        namedChild<QLineEdit>(w, "Edit111")->setText(notice2);
        // Leaving for another tab and coming back makes the page read its fields again.
        openPage(w, "TabSheet1");
        openPage(w, "TabSheet4");
        QCOMPARE(namedChild<QLineEdit>(w, "Edit107")->text(), QString("收据收据专用票据"));
        QCOMPARE(namedChild<QLineEdit>(w, "Edit110")->text(),
                 QString("1、以上费用为不含税价格,家长如需开发票需另加总额的3%"));

        // The title's button stores the title alone.
        namedChild<QLineEdit>(w, "Edit107")->setText(title);
        namedChild<QLineEdit>(w, "Edit110")->setText(notice1);
        namedChild<QLineEdit>(w, "Edit111")->setText(notice2);
        namedChild<QPushButton>(w, "BitBtn57")->click();
        QCOMPARE(env.ui.texts(), QStringList{"保存成功！"});
        QCOMPARE(stored(env).strbtr, title);
        // Notice 1 still holds its old text in the file although its field was changed, so
        // BitBtn57 writes the title and nothing else.
        QCOMPARE(stored(env).strjxz1, QString("1、以上费用为不含税价格,家长如需开发票需另加总额的3%"));

        // The notices' button stores both notices.
        namedChild<QPushButton>(w, "BitBtn71")->click();
        // ui.texts keeps every message shown in the case, so each save adds one entry.
        QCOMPARE(env.ui.texts(), (QStringList{"保存成功！", "保存成功！"}));
        QCOMPARE(stored(env).strjxz1, notice1);
        QCOMPARE(stored(env).strjxz2, notice2);
        // The save updates the in-memory settings as well as the file.
        QCOMPARE(AppGlobal->strjxz2, notice2);
        openPage(w, "TabSheet1");
        openPage(w, "TabSheet4");
        QCOMPARE(namedChild<QLineEdit>(w, "Edit107")->text(), title);
        QCOMPARE(namedChild<QLineEdit>(w, "Edit111")->text(), notice2);
    }

    void pastedNoticeIsOneLineAndSavedWhole() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        // The window must be shown and exposed so the key press reaches the focused edit and
        // pastes from the clipboard.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openPage(w, "TabSheet4");
        auto* e110 = namedChild<QLineEdit>(w, "Edit110");
        e110->setFocus();
        e110->selectAll();
        // The clipboard holds two lines with a trailing line break: the inner break must become a
        // space and the last one vanish, as the next check shows.
        QApplication::clipboard()->setText("1、学费一经缴纳概不退还\n2、请按时上课\n");
        QTest::keyClick(e110, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e110->text(), QString("1、学费一经缴纳概不退还 2、请按时上课"));
        // After the paste the cursor stands at the end of the text.
        QCOMPARE(e110->cursorPosition(), e110->text().size());
        namedChild<QPushButton>(w, "BitBtn71")->click();
        QCOMPARE(env.ui.lastText(), QString("保存成功！"));
        QCOMPARE(stored(env).strjxz1, QString("1、学费一经缴纳概不退还 2、请按时上课"));
        // Only notice 1 was edited, yet BitBtn71 stores both notices, so notice 2 goes to the file
        // with its starting text.
        QCOMPARE(stored(env).strjxz2, QString("2、请学生按时到校上课。"));
    }

    void anotherLayoutIsStoredAndStartsANewReceipt_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("lines56");
        // In every row button k stands for stored value k+1, e.g. rrbb2 stores "3" and rrbb1
        // stores "2". Only "4" and "2" leave Edit31 and Edit44 enabled.
        QTest::newRow("halves to thirds") << "2" << 2 << "3" << false;
        QTest::newRow("thirds to A4 twice") << "3" << 3 << "4" << true;
        QTest::newRow("halves to POS58") << "2" << 4 << "5" << false;
        QTest::newRow("POS58 to halves") << "5" << 1 << "2" << true;
    }
    void anotherLayoutIsStoredAndStartsANewReceipt() {
        QFETCH(QString, before);
        QFETCH(int, button);
        QFETCH(QString, after);
        QFETCH(bool, lines56);
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        // The value is set in memory only, before the page opens, so the page shows this layout
        // and the click is a change from it.
        AppGlobal->strdydx = before;
        openPage(w, "TabSheet4");
        EntryPage* e = w->entryPage();
        e->header().student->setText("张三");
        // The button name is built from the row's number, e.g. 3 gives rrbb3.
        namedChild<QRadioButton>(w, QStringLiteral("rrbb%1").arg(button))->click();
        QCOMPARE(AppGlobal->strdydx, after);
        QCOMPARE(stored(env).strdydx, after);
        // A layout change shows no message.
        QVERIFY(env.ui.shown.isEmpty());
        // The typed receipt is gone; lines 5 and 6 follow the new layout; the settings page stays in front.
        QCOMPARE(e->header().student->text(), QString());
        QCOMPARE(namedChild<QLineEdit>(e, "Edit31")->isEnabled(), lines56);
        QCOMPARE(namedChild<QLineEdit>(e, "Edit44")->isEnabled(), lines56);
        QCOMPARE(namedChild<QTabWidget>(w, "pg1")->currentWidget()->objectName(), QString("TabSheet4"));
    }

    void openingShowsTheStoredLayoutAndRunsNoClick_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("shown");
        QTest::newRow("2") << "2" << 1;
        QTest::newRow("3") << "3" << 2;
        QTest::newRow("4") << "4" << 3;
        QTest::newRow("5") << "5" << 4;
        // An empty or unknown stored value shows the same button as "5".
        QTest::newRow("empty") << "" << 4;
        QTest::newRow("other") << "7" << 4;
    }
    void openingShowsTheStoredLayoutAndRunsNoClick() {
        QFETCH(QString, value);
        QFETCH(int, shown);
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        AppGlobal->strdydx = value;
        EntryPage* e = w->entryPage();
        e->header().student->setText("张三");
        // The number is kept so the later click can be shown to have drawn no new receipt.
        const QString number = e->header().number->text();
        openPage(w, "TabSheet4");
        // Had opening run the click handler, the student typed above would be gone, as in the
        // layout change case.
        QVERIFY(namedChild<QRadioButton>(w, QStringLiteral("rrbb%1").arg(shown))->isChecked());
        QCOMPARE(e->header().student->text(), QString("张三"));
        // A click on the layout already shown changes nothing either.
        namedChild<QRadioButton>(w, QStringLiteral("rrbb%1").arg(shown))->click();
        QCOMPARE(AppGlobal->strdydx, value);
        QCOMPARE(e->header().student->text(), QString("张三"));
        QCOMPARE(e->header().number->text(), number);
        QCOMPARE(stored(env).strdydx, QString("2")); // the file as start-up wrote it
    }

    void hiddenPrintOnSaveTickIsStoredByClickOnly() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        auto* cbb1 = namedChild<QCheckBox>(w, "cbb1");
        // Although hidden, the box is still reached through click(), which the test uses to run
        // its store.
        QVERIFY(cbb1->isHidden());
        openPage(w, "TabSheet3");
        QVERIFY(!cbb1->isChecked());
        cbb1->click();
        // Each click stores at once: Y when it ticks the box and N when it clears it.
        QCOMPARE(stored(env).strdyf, QString("Y"));
        cbb1->click();
        QCOMPARE(stored(env).strdyf, QString("N"));
        QVERIFY(env.ui.shown.isEmpty());
        // Opening the page ticks it from the stored value without storing anything.
        AppGlobal->strdyf = "Y";
        openPage(w, "TabSheet1");
        openPage(w, "TabSheet3");
        QVERIFY(cbb1->isChecked());
        // Still N: opening set the tick from AppGlobal without writing the file.
        QCOMPARE(stored(env).strdyf, QString("N"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included at the end of the
// file.
FEEBOOK_TEST_MAIN(TestReceiptSettings)
#include "tst_receiptsettings.moc"
