// The settings file as two desks on one program folder share it, and texts it cannot hold.
#include "MaintenanceScripts.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "pages/backup/TFormqdlj2.h"
#include "pages/login/TFormdl.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Reads the settings file as raw bytes, or returns an empty array when it cannot be opened, so
// that a byte-for-byte comparison still works when the file is missing.
QByteArray settingsBytes() {
    QFile f(AppPaths::settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void openPage(TFormmain* w, const QString& name) {
    namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(w->findChild<QWidget*>(name));
}

// Builds the exact refusal text expected for a given text, curly quotes included, so each check
// compares the whole message rather than a fragment.
QString unstorable(const QString& text) {
    return QStringLiteral("“%1”含有无法保存的字符，请修改后再保存。").arg(text);
}
} // namespace

class TestSharedSettings : public TestCases {
    Q_OBJECT
private slots:
    // Desk B saves a new receipt title and notice while desk A runs; every save of desk A (its
    // settings page, its backup dialog, its exit) writes its own changes and leaves B's.
    void twoDesksKeepEachOthersSettings() {
        TestEnv env;
        TFormmain* w = env.startMainWindow(); // desk A: login and start-up have saved
        // A second TGlobal on the same file stands for desk B; it saves after desk A's start-up
        // saves, so desk A's copy in memory does not hold B's title and notice.
        TGlobal deskB(AppPaths::settingsFile());
        deskB.strbtr = "阳光学校收费收据";
        deskB.strjxz2 = "2、请家长按时接送。";
        deskB.SaveSettings();

        openPage(w, "TabSheet4");
        namedChild<QLineEdit>(w, "Edit110")->setText("1、费用一经缴纳概不退还");
        // Desk A's first save, made from its settings page; the message check below confirms that
        // it went through.
        namedChild<QPushButton>(w, "BitBtn71")->click();
        QCOMPARE(env.ui.lastText(), QString("保存成功！"));
        // No save button follows this click, so it can reach the file only through a later save of
        // desk A; the check of strdydx against "3" expects to find it there.
        namedChild<QRadioButton>(w, "rrbb2")->click();
        runBackupDialog(env, [&](TFormxtbf* d) {
            namedChild<QLineEdit>(d, "Edit213")->setText(env.path("nightly"));
            // Only the folder is typed and the dialog is rejected; the check of strautopath shows
            // that closing the dialog stores Edit213.
            d->reject();
        });
        // Desk A ends; the next start reads the file both desks wrote.
        delete AppGlobal;
        // The default-constructed TGlobal reads the file anew, so each check below sees what both
        // desks left on disk, not desk A's memory.
        AppGlobal = new TGlobal();
        QCOMPARE(AppGlobal->strbtr, QString("阳光学校收费收据"));
        QCOMPARE(AppGlobal->strjxz2, QString("2、请家长按时接送。"));
        QCOMPARE(AppGlobal->strjxz1, QString("1、费用一经缴纳概不退还"));
        QCOMPARE(AppGlobal->strdydx, QString("3"));
        QCOMPARE(AppGlobal->strautopath, env.path("nightly"));

        // Desk B, whose copy still holds the old values of A's keys, saves again and leaves them.
        deskB.strjxz2 = "2、周末不上课。";
        deskB.SaveSettings();
        // A fresh TGlobal is read from the file rather than checking deskB's copy, so a key that
        // deskB rewrote with its old value would show up here.
        const TGlobal again(AppPaths::settingsFile());
        QCOMPARE(again.strjxz1, QString("1、费用一经缴纳概不退还"));
        QCOMPARE(again.strdydx, QString("3"));
        QCOMPARE(again.strautopath, env.path("nightly"));
        QCOMPARE(again.strjxz2, QString("2、周末不上课。"));
    }

    // A text the GBK settings file cannot hold is refused where it was typed, and nothing is stored.
    void textTheFileCannotHoldIsRefused_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("text");
        QTest::newRow("title, an emoji") << "title"
                                         << "阳光学校收据😀";
        QTest::newRow("title, Korean") << "title"
                                       << "햇빛 학원 영수증";
        QTest::newRow("notice 1") << "notice1"
                                  << "1、请按时上课🙂";
        QTest::newRow("notice 2") << "notice2"
                                  << "2、수업 시간을 지켜 주세요";
        QTest::newRow("login number") << "login"
                                      << "한01";
        QTest::newRow("automatic backup folder typed") << "typed folder"
                                                       << "备份😀";
        QTest::newRow("automatic backup folder chosen") << "chosen folder"
                                                        << "백업";
    }
    void textTheFileCannotHoldIsRefused() {
        QFETCH(QString, place);
        QFETCH(QString, text);
        TestEnv env;
        // For the login row the unstorable text must exist as an operator, so that the refusal
        // comes from saving it and not from an unknown name.
        if (place == "login") env.addOperator(text, "pw", "所有|");
        TFormmain* w = env.startMainWindow();
        const QByteArray before = settingsBytes();
        // Both snapshots are taken after start-up has saved, so only what the refused step might
        // write is compared.
        const TGlobal stored(AppPaths::settingsFile());
        QString shownText = text; // the text the message quotes
        env.ui.clear();
        if (place == "login") {
            TFormdl dl;
            QVERIFY(dl.FormShow());
            namedChild<QComboBox>(dl, "ComboBox1")->setCurrentText(text);
            namedChild<QLineEdit>(dl, "Edit1")->setText("pw");
            press([&] { dl.BitBtn1Click(); });
            QCOMPARE(dl.result(), int(QDialog::Rejected));
            // A refused login rejects the dialog and leaves CurrentOperator at "086" instead of
            // the typed name.
            QCOMPARE(CurrentOperator, QString("086"));
        } else if (place.endsWith("folder")) {
            const QString folder = env.path(text);
            // For folder rows the message quotes the full path that env.path built, not just the
            // typed name.
            shownText = folder;
            // The folder is created so that the only thing wrong with it is its name.
            QDir().mkpath(folder);
            runBackupDialog(env, [&](TFormxtbf* d) {
                if (place == "typed folder") {
                    d->show();
                    namedChild<QLineEdit>(d, "Edit213")->setText(folder);
                    // Rejecting, that is closing, is what saves the typed folder; here the save is
                    // refused and the dialog must stay visible.
                    d->reject();
                    // The dialog stays open to correct the folder.
                    QVERIFY(d->isVisible());
                    QCOMPARE(env.ui.texts(), QStringList{unstorable(folder)});
                    // A storable folder then lets the dialog close, which is why this row later
                    // expects "nightly" in the file.
                    namedChild<QLineEdit>(d, "Edit213")->setText(env.path("nightly"));
                    d->reject();
                    QVERIFY(!d->isVisible());
                } else {
                    onChooser(env, [&](FolderChooser* chooser) {
                        chooser->openFolder(folder);
                        // The chooser's confirm button, pressed on the unstorable folder, must
                        // reject the chooser.
                        press([chooser] { chooser->BitBtn2Click(); });
                        QCOMPARE(chooser->result(), int(QDialog::Rejected));
                    });
                    namedChild<QPushButton>(d, "BitBtn151")->click();
                    // Edit213 keeps the stored folder rather than the chosen one.
                    QCOMPARE(namedChild<QLineEdit>(d, "Edit213")->text(), AppGlobal->strautopath);
                    d->reject();
                }
            });
        } else {
            openPage(w, "TabSheet4");
            const QString field = place == "title" ? "Edit107" : place == "notice1" ? "Edit110" : "Edit111";
            namedChild<QLineEdit>(w, field)->setText(text);
            namedChild<QPushButton>(w, place == "title" ? "BitBtn57" : "BitBtn71")->click();
            // The field keeps what was typed so the user can correct it.
            QCOMPARE(namedChild<QLineEdit>(w, field)->text(), text);
        }
        QCOMPARE(env.ui.texts().value(0), unstorable(shownText));
        QVERIFY(!env.ui.texts().contains("保存成功！"));
        if (place == "typed folder") {
            // This row ended with a valid save, so the file bytes changed; only the stored folder
            // is checked.
            QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.path("nightly"));
            return;
        }
        QCOMPARE(settingsBytes(), before);
        // Walks every key through its pointer to member, so a refused text kept only in
        // AppGlobal's memory also fails the test.
        for (const TGlobal::Key& k : TGlobal::Keys)
            QCOMPARE(AppGlobal->*k.field, stored.*k.field);
    }
};

FEEBOOK_TEST_MAIN(TestSharedSettings)
#include "tst_sharedsettings.moc"
