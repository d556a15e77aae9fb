/*
 * Tests the two folder choosers reached from the backup dialog, the manual Tqdljfm and the
 * automatic TFormqdlj2. Each case builds its own TestEnv. runBackupDialog opens the dialog,
 * onChooser checks the chooser once it opens, and the case then presses the dialog button that
 * raises that chooser and rejects the dialog. The cases cover switching volumes, creating a folder
 * and storing the automatic backup path.
 */
#include "MaintenanceScripts.h"
#include "TestMain.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "pages/backup/TFormqdlj2.h"
#include "pages/backup/Tqdljfm.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

class TestFolderChoosers : public TestCases {
    Q_OBJECT
private slots:
    void volumeChecks_data();
    void volumeChecks();
    void newFolderInTheChooser();
    void automaticFolderChooserStoresTheSetting();
};

void TestFolderChoosers::volumeChecks_data() {
    QTest::addColumn<bool>("automatic"); // TFormqdlj2 rather than Tqdljfm
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text"); // empty: the volume is taken
    // Every volume kind runs once for each chooser with the same message text; only the message
    // title differs between the two.
    for (bool automatic : {false, true}) {
        const char* who = automatic ? "automatic: " : "manual: ";
        QTest::addRow("%sread-only", who) << automatic << "readonly"
                                          << "光盘是只读的存储器，不能保存!";
        QTest::addRow("%sremovable, not writable", who) << automatic << "locked"
                                                        << "软盘不可写，请检查软盘是否写保护!";
        QTest::addRow("%snot ready", who) << automatic << "notready"
                                          << "驱动器内没有磁盘!";
        QTest::addRow("%sremovable, writable", who) << automatic << "stick" << QString();
    }
}

void TestFolderChoosers::volumeChecks() {
    QFETCH(bool, automatic);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    TestEnv env;
    env.startMainWindow();
    QDir().mkpath(env.path("home"));
    QDir().mkpath(env.path("media"));
    // The chooser starts on home, and the second volume gets the property the row asks for; the
    // locked row replaces it with a volume rooted at /proc, which cannot be written.
    FolderChooser::Volume home{env.path("home"), "home"};
    FolderChooser::Volume other{env.path("media"), "media"};
    if (kind == "readonly")
        other.readOnly = true;
    else if (kind == "notready")
        other.ready = false;
    else if (kind == "locked")
        other = {"/proc", "stick", false, true};
    else
        other.removable = true;
    runBackupDialog(env, [&](TFormxtbf* d) {
        onChooser(env, [&](FolderChooser* chooser) {
            QCOMPARE(chooser->windowTitle(), QString(automatic ? "自动备份路径选择" : "确定路径"));
            chooser->openFolder(home.root);
            // The volumes are set after home is opened, so selection index 0 is home.
            chooser->setVolumes({home, other});
            QCOMPARE(namedChild<QComboBox>(chooser, "DriveComboBox1")->currentIndex(), 0);
            // Clears the recorded messages so that only those raised by the switch are counted.
            env.ui.clear();
            press([chooser] { chooser->DriveComboBox1Change(1); });
            if (text.isEmpty()) {
                QVERIFY(env.ui.shown.isEmpty());
                QCOMPARE(namedChild<QComboBox>(chooser, "DriveComboBox1")->currentIndex(), 1);
                QCOMPARE(chooser->folder(), other.root);
                QVERIFY(!QDir(other.root).exists("data")); // the write test leaves nothing behind
            } else {
                // A refused volume shows exactly one error message, and both the selection and the
                // folder stay on home.
                QCOMPARE(env.ui.texts(), QStringList{text});
                QCOMPARE(env.ui.shown[0].title, QString(automatic ? "软件提示" : "澜禾软件提示"));
                QCOMPARE(env.ui.shown[0].icon, MessageIcon::Error);
                QCOMPARE(namedChild<QComboBox>(chooser, "DriveComboBox1")->currentIndex(), 0);
                QCOMPARE(chooser->folder(), home.root);
            }
        });
        // BitBtn151 raises the automatic chooser and BitBtn4 the manual one; the checks above run
        // when it opens.
        if (automatic)
            d->BitBtn151Click();
        else
            d->BitBtn4Click();
        d->reject();
    });
    QVERIFY(env.ui.unexpected.isEmpty());
}

void TestFolderChoosers::newFolderInTheChooser() {
    TestEnv env;
    Tqdljfm chooser;
    chooser.openFolder(env.folder());
    // The queued input answers the prompt for the new folder's name.
    env.ui.inputs.enqueue("备份2024");
    chooser.BitBtn1Click();
    // The folder is created inside the open folder and appears as a child of the selected tree
    // item, while the file list still shows the one file there.
    QVERIFY(QDir(env.path("备份2024")).exists());
    QStringList children;
    for (int i = 0; i < namedChild<QTreeWidget>(chooser, "DirectoryListBox1")->currentItem()->childCount();
         ++i)
        children << namedChild<QTreeWidget>(chooser, "DirectoryListBox1")->currentItem()->child(i)->text(0);
    QVERIFY(children.contains("备份2024"));
    QCOMPARE(namedChild<QListWidget>(chooser, "FileListBox1")->count(), 1); // pkwDemo.mdb
    QCOMPARE(namedChild<QListWidget>(chooser, "FileListBox1")->item(0)->text(), QString("pkwDemo.mdb"));

    // A name that climbs out through a parent path is refused with a message and creates nothing
    // outside the folder.
    env.ui.inputs.enqueue("../outside");
    press([&] { chooser.BitBtn1Click(); });
    QCOMPARE(env.ui.lastText(), QString("文件夹名称不正确！"));
    QCOMPARE(env.ui.shown.last().title, QString("澜禾软件提示"));
    QVERIFY(!QDir(env.path("../outside")).exists());
}

void TestFolderChoosers::automaticFolderChooserStoresTheSetting() {
    TestEnv env;
    env.startMainWindow();
    QDir().mkpath(env.path("nightly"));
    runBackupDialog(env, [&](TFormxtbf* d) {
        onChooser(env, [&](FolderChooser* chooser) {
            QVERIFY(qobject_cast<TFormqdlj2*>(chooser));
            chooser->openFolder(env.path("nightly"));
            // BitBtn2 confirms the folder that is open in the chooser.
            namedChild<QPushButton>(chooser, "BitBtn2")->click();
        });
        namedChild<QPushButton>(d, "BitBtn151")->click();
        // The chosen path reaches the dialog's Edit213, the global setting, and a TGlobal read
        // anew from the settings file, so it is also stored on disk.
        QCOMPARE(namedChild<QLineEdit>(d, "Edit213")->text(), env.path("nightly"));
        QCOMPARE(AppGlobal->strautopath, env.path("nightly"));
        QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.path("nightly"));
        d->reject();
    });
}

FEEBOOK_TEST_MAIN(TestFolderChoosers)
#include "tst_folderchoosers.moc"
