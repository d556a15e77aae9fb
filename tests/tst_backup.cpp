/*
 * Tests the backup and restore dialog and the automatic backup. Each case builds its own TestEnv,
 * mostly with the main window started, and drives the dialog inside a runBackupDialog script,
 * pressing buttons and reading fields by object name; messages land in the scripted Ui, whose
 * texts, titles and icons are compared afterwards. The cases cover the folder fields and modes,
 * refusals that leave the database file byte for byte as it was, copies that open as program
 * databases, one automatic file per hour, a cut-short copy that keeps the earlier backup, the
 * backup on closing, and a symbolic link in the backup's place.
 */
#include "FileSizeLimit.h"
#include "MaintenanceScripts.h"
#include "TestMain.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "pages/backup/Tqdljfm.h"
#include "widgets/NamedChild.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
// Dates a copy of the database at a given moment, the way the close handler would.
void autoBackupAt(const QString& folder, const QDateTime& time) {
    // The copy is taken with the program's connection closed, and the connection is opened again
    // after, so the case can go on using the database.
    dbhouse->disconnectDatabase();
    QVERIFY(DatabaseFiles::autoBackup(folder, time));
    dbhouse->connectDatabase();
}
} // namespace

class TestBackup : public TestCases {
    Q_OBJECT
private slots:
    void openingAndClosingKeepTheAutomaticFolder();
    void modesAndTheFolderField();
    void backupRefusals_data();
    void backupRefusals();
    void backupCreatesItsFolderAndIsAReadableCopy();
    void backupIntoAFolderPickedInTheChooser();
    void backupIntoTheProgramFolderNameInOtherLetterCase();
    void automaticBackupOneFilePerHour();
    void backupCutShortKeepsTheEarlierFile_data();
    void backupCutShortKeepsTheEarlierFile();
    void closingTheMainWindowBacksUp_data();
    void closingTheMainWindowBacksUp();
    void backupTakesNoPermissionsThroughALink_data();
    void backupTakesNoPermissionsThroughALink();
};

void TestBackup::openingAndClosingKeepTheAutomaticFolder() {
    TestEnv env;
    env.startMainWindow();
    // With no automatic folder set, opening the dialog fills both folder fields with the program
    // folder's backup subfolder.
    AppGlobal->strautopath.clear();
    runBackupDialog(env, [&](TFormxtbf* d) {
        QCOMPARE(d->windowTitle(), QString("数据备份与恢复"));
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), env.folder() + "backup");
        QCOMPARE(namedChild<QLineEdit>(d, "Edit213")->text(), env.folder() + "backup");
        QVERIFY(!namedChild<QPushButton>(d, "BitBtn5")->isHidden());
        // Saved at once, before anything else happens.
        QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.folder() + "backup");
        // An emptied automatic folder field, closed with BitBtn3, leaves the stored folder as it
        // was, as checked after the dialog.
        namedChild<QLineEdit>(d, "Edit213")->clear();
        namedChild<QPushButton>(d, "BitBtn3")->click();
    });
    QCOMPARE(AppGlobal->strautopath, env.folder() + "backup");

    runBackupDialog(env, [&](TFormxtbf* d) {
        // Closing by reject() still stores the new automatic folder, both in AppGlobal and in the
        // settings file.
        namedChild<QLineEdit>(d, "Edit213")->setText(env.path("auto"));
        d->reject();
    });
    QCOMPARE(AppGlobal->strautopath, env.path("auto"));
    QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.path("auto"));
    // Formxtbf is null again once the dialog has closed.
    QVERIFY(Formxtbf == nullptr);
}

void TestBackup::modesAndTheFolderField() {
    TestEnv env;
    env.startMainWindow();
    runBackupDialog(env, [&](TFormxtbf* d) {
        // RadioButton1 is the default mode: the folder field, its chooser button BitBtn4 and Edit2
        // are all disabled.
        QVERIFY(namedChild<QRadioButton>(d, "RadioButton1")->isChecked());
        QVERIFY(!namedChild<QLineEdit>(d, "Edit1")->isEnabled() &&
                !namedChild<QPushButton>(d, "BitBtn4")->isEnabled() &&
                !namedChild<QLineEdit>(d, "Edit2")->isEnabled());
        namedChild<QRadioButton>(d, "RadioButton2")->click();
        QVERIFY(namedChild<QLineEdit>(d, "Edit1")->isEnabled() &&
                namedChild<QPushButton>(d, "BitBtn4")->isEnabled() &&
                !namedChild<QLineEdit>(d, "Edit2")->isEnabled());
        namedChild<QLineEdit>(d, "Edit1")->clear();
        // The field keeps only some characters: of ab/1-c.: only a, b, 1 and c get through.
        QTest::keyClicks(namedChild<QLineEdit>(d, "Edit1"), "ab/1-c.:");
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), QString("ab1c"));
        QTest::keyClick(namedChild<QLineEdit>(d, "Edit1"), Qt::Key_Backspace);
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), QString("ab1"));
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8("备份2"));
        // Text committed by an input method is filtered as well: of 备份2 only the 2 is added.
        QApplication::sendEvent(namedChild<QLineEdit>(d, "Edit1"), &typed);
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), QString("ab12"));
        QTest::keyClick(namedChild<QLineEdit>(d, "Edit1"), Qt::Key_Home);
        // The Delete key as X11 and Wayland deliver it, with the DEL character as its text.
        QTest::sendKeyEvent(QTest::Click, namedChild<QLineEdit>(d, "Edit1"), Qt::Key_Delete,
                            QString(QChar(0x7F)), Qt::NoModifier);
        // Home followed by Delete removes the first character, a, leaving b12.
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), QString("b12"));
        QTest::keyClick(namedChild<QLineEdit>(d, "Edit1"), Qt::Key_Tab);
        QVERIFY(d->focusWidget() != namedChild<QLineEdit>(d, "Edit1"));
        namedChild<QRadioButton>(d, "rb3")->click();
        QVERIFY(namedChild<QLineEdit>(d, "Edit2")->isEnabled() &&
                !namedChild<QLineEdit>(d, "Edit1")->isEnabled());
        // Back in RadioButton1, the folder field is reset to the program folder's backup
        // subfolder, whatever had been typed.
        namedChild<QRadioButton>(d, "RadioButton1")->click();
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), env.folder() + "backup");
        QVERIFY(!namedChild<QLineEdit>(d, "Edit1")->isEnabled() &&
                !namedChild<QLineEdit>(d, "Edit2")->isEnabled() &&
                !namedChild<QPushButton>(d, "BitBtn4")->isEnabled());
        env.ui.fileNames.enqueue(env.path("old/pkwDemo.mdb"));
        // BitBtn5 asks the Ui for a file name, answered from the queue, and puts it into Edit2;
        // the filter it passes offers .mdb files.
        d->BitBtn5Click();
        QCOMPARE(namedChild<QLineEdit>(d, "Edit2")->text(), env.path("old/pkwDemo.mdb"));
        QVERIFY(env.ui.lastFilter.contains("*.mdb"));
        d->reject();
    });
}

void TestBackup::backupRefusals_data() {
    QTest::addColumn<QString>("folder"); // relative to the program folder; "-" restore mode
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("restore mode checked") << "-"
                                          << "请您先选择恢复路径！" << Ui::AppTitle;
    QTest::newRow("missing parent") << "no/such"
                                    << "路径不存在，不能备份！" << Tip;
    // '.' is the program folder itself, refused with a text of its own.
    QTest::newRow("program folder") << "."
                                    << "备份路径不对，不能备份！" << Tip;
}

void TestBackup::backupRefusals() {
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(QString, title);
    TestEnv env;
    env.startMainWindow();
    // The file is digested with the connection closed, and again at the end, so any write by a
    // refused backup would show.
    dbhouse->disconnectDatabase();
    const QByteArray before = digest(AppPaths::databaseFile());
    dbhouse->connectDatabase();
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        if (folder == "-") {
            namedChild<QRadioButton>(d, "rb3")->click();
        } else {
            namedChild<QRadioButton>(d, "RadioButton2")->click();
            namedChild<QLineEdit>(d, "Edit1")->setText(QDir::cleanPath(env.path(folder)));
        }
        // Forgets what was shown so far, so only what the press shows is compared.
        env.ui.clear();
        press([d] { d->BitBtn1Click(); });
    });
    QCOMPARE(env.ui.texts(), QStringList{text});
    QCOMPARE(env.ui.shown.last().title, title);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::None);
    QCOMPARE(result, int(QDialog::Rejected)); // still open until its script ended
    QVERIFY(dbhouse->connected());
    // A refusal creates neither the missing parent nor the default backup folder.
    QVERIFY(!QDir(env.path("no")).exists());
    QVERIFY(!QDir(env.path("backup")).exists());
    dbhouse->disconnectDatabase();
    QCOMPARE(digest(AppPaths::databaseFile()), before);
}

void TestBackup::backupCreatesItsFolderAndIsAReadableCopy() {
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "张三");
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        env.ui.clear();
        press([d] { d->BitBtn1Click(); });
    });
    QCOMPARE(env.ui.texts(), QStringList{"数据备份完毕"});
    QCOMPARE(env.ui.shown.last().title, Tip);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::Information);
    // A backup that went through closes the dialog as accepted.
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(dbhouse->connected());
    const QString copy = env.path("backup/pkwDemo.mdb");
    QVERIFY(DatabaseFiles::isProgramDatabase(copy));
    QCOMPARE(scalarIn(copy, "select count(*) from x_dwmcb where dwmc='张三'"), 1);
    // Only the copy lies in the newly made folder, no other file beside it.
    QCOMPARE(QDir(env.path("backup")).entryList(QDir::Files), QStringList{"pkwDemo.mdb"});
}

void TestBackup::backupIntoAFolderPickedInTheChooser() {
    TestEnv env;
    env.startMainWindow();
    // stick/keep exists before the chooser opens, so stick offers exactly one subfolder.
    QDir().mkpath(env.path("stick/keep"));
    runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "RadioButton2")->click();
        onChooser(env, [&](FolderChooser* chooser) {
            QVERIFY(qobject_cast<Tqdljfm*>(chooser));
            chooser->openFolder(env.path("stick"));
            // The tree offers the folders inside the opened one; a double click opens one.
            QTreeWidgetItem* current = namedChild<QTreeWidget>(chooser, "DirectoryListBox1")->currentItem();
            QCOMPARE(current->childCount(), 1);
            QCOMPARE(current->child(0)->text(0), QString("keep"));
            emit namedChild<QTreeWidget>(chooser, "DirectoryListBox1")
                ->itemDoubleClicked(current->child(0), 0);
            // Runs pending events before the chooser's folder is read.
            QCoreApplication::processEvents();
            QCOMPARE(chooser->folder(), env.path("stick/keep"));
            namedChild<QPushButton>(chooser, "BitBtn2")->click();
        });
        // BitBtn4 runs the chooser scripted by onChooser above, and Edit1 then holds the folder
        // the chooser ended on.
        namedChild<QPushButton>(d, "BitBtn4")->click();
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), env.path("stick/keep"));
        press([d] { d->BitBtn1Click(); });
    });
    QVERIFY(DatabaseFiles::isProgramDatabase(env.path("stick/keep/pkwDemo.mdb")));
    QVERIFY(env.ui.unexpected.isEmpty());
}

// Letter case makes another folder here: only the database file itself is refused.
void TestBackup::backupIntoTheProgramFolderNameInOtherLetterCase() {
    TestEnv env;
    env.startMainWindow();
    const QDir program(env.folder());
    // Every letter of the program folder's name has its case flipped, giving a sibling folder that
    // must not exist yet; the check after fails unless the name contains a letter.
    QString name = program.dirName();
    for (QChar& c : name)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    QVERIFY(name != program.dirName());
    const QString folder = QFileInfo(program.absolutePath()).dir().filePath(name);
    QVERIFY(!QFileInfo::exists(folder));
    runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "RadioButton2")->click();
        namedChild<QLineEdit>(d, "Edit1")->setText(folder);
        env.ui.clear();
        press([d] { d->BitBtn1Click(); });
    });
    // Read before the folder is removed, and removed before any comparison, so a failing check
    // still leaves no folder behind.
    const bool made = DatabaseFiles::isProgramDatabase(folder + "/pkwDemo.mdb");
    QDir(folder).removeRecursively();
    QCOMPARE(env.ui.texts(), QStringList{"数据备份完毕"});
    QVERIFY(made);
}

void TestBackup::automaticBackupOneFilePerHour() {
    TestEnv env;
    const QString folder = env.path("auto");
    addStudent(env, "第一次");
    // At 14:02 and again at 14:59:59 the copy goes to one file named by date and hour,
    // 2024030714pkwdemo.mdb; at 15:00 a second file starts.
    autoBackupAt(folder, QDateTime(QDate(2024, 3, 7), QTime(14, 2)));
    addStudent(env, "第二次");
    autoBackupAt(folder, QDateTime(QDate(2024, 3, 7), QTime(14, 59, 59)));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"2024030714pkwdemo.mdb"});
    // The later close of the hour is the one kept.
    QCOMPARE(scalarIn(folder + "/2024030714pkwdemo.mdb", "select count(*) from x_dwmcb"), 2);
    autoBackupAt(folder, QDateTime(QDate(2024, 3, 7), QTime(15, 0)));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"2024030714pkwdemo.mdb", "2024030715pkwdemo.mdb"}));
}

void TestBackup::backupCutShortKeepsTheEarlierFile_data() {
    QTest::addColumn<bool>("manual");
    QTest::newRow("manual backup") << true;
    QTest::newRow("automatic backup of the same hour") << false;
}

// A full stick or disk: the copy cannot be finished, and the good backup already there stays.
void TestBackup::backupCutShortKeepsTheEarlierFile() {
    QFETCH(bool, manual);
    TestEnv env;
    env.startMainWindow();
    const QString folder = env.path("backup");
    const QDateTime hour(QDate(2024, 3, 7), QTime(14, 2));
    // The manual backup always writes pkwDemo.mdb; the automatic one writes the file named for its
    // hour.
    const QString earlier =
        manual ? folder + "/pkwDemo.mdb" : folder + "/" + DatabaseFiles::autoBackupName(hour);
    // Returns the dialog's result for a manual backup; for an automatic one, 1 when autoBackup
    // succeeded and 0 otherwise. The automatic copy is taken a minute after 14:02, in the same
    // hour, so it aims at the earlier file.
    const auto backUp = [&] {
        if (manual) {
            return runBackupDialog(env, [&](TFormxtbf* d) {
                env.ui.clear();
                press([d] { d->BitBtn1Click(); });
            });
        }
        dbhouse->disconnectDatabase();
        const bool made = DatabaseFiles::autoBackup(folder, hour.addSecs(60));
        dbhouse->connectDatabase();
        return int(made);
    };
    addStudent(env, "早先");
    backUp();
    const QByteArray good = digest(earlier);
    QVERIFY(DatabaseFiles::isProgramDatabase(earlier));
    addStudent(env, "后来");

    int result;
    {
        // The limit, half the database file's size, lasts for the second backup only and ends with
        // the block before the checks.
        FileSizeLimit full(QFileInfo(AppPaths::databaseFile()).size() / 2);
        result = backUp();
    }
    QCOMPARE(digest(earlier), good);
    // Hidden files are listed too, so a half-written file left beside the earlier backup would
    // show here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(earlier).fileName()});
    QVERIFY(dbhouse->connected());
    // The student added after the first backup is still in the connected database.
    QCOMPARE(env.count("x_dwmcb", "dwmc='后来'"), 1);
    if (manual) {
        QCOMPARE(env.ui.texts(), QStringList{"数据备份出错，请确定退出了所有应用程序！"});
        QCOMPARE(env.ui.shown.last().title, Tip);
        QCOMPARE(env.ui.shown.last().icon, MessageIcon::Information);
        QCOMPARE(result, int(QDialog::Rejected)); // stayed open until its script ended
    } else {
        // An automatic backup fails without showing anything.
        QCOMPARE(result, 0);
        QVERIFY(env.ui.shown.isEmpty());
    }
}

void TestBackup::closingTheMainWindowBacksUp_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("made");
    QTest::newRow("missing folder is made") << "auto" << true;
    // Directories cannot be created under /proc, so the automatic backup cannot make its folder.
    QTest::newRow("folder that cannot be made") << "/proc/feebook/auto" << false;
}

void TestBackup::closingTheMainWindowBacksUp() {
    QFETCH(QString, folder);
    QFETCH(bool, made);
    TestEnv env;
    // Set before the main window starts, and put back to nullptr once it has closed.
    TFormmain::AfterDisconnect = DatabaseFiles::AutoBackupOnClose;
    env.startMainWindow();
    AppGlobal->strautopath = folder.startsWith('/') ? folder : env.path(folder);
    // The file name is taken before and after the close: if the hour turns meanwhile, either name
    // is accepted.
    const QString before = DatabaseFiles::autoBackupName(QDateTime::currentDateTime());
    env.ui.clear();
    Formmain->FormClose();
    const QString after = DatabaseFiles::autoBackupName(QDateTime::currentDateTime());
    TFormmain::AfterDisconnect = nullptr;
    QVERIFY(!dbhouse->connected());
    // Closing shows nothing, also when the folder cannot be made.
    QVERIFY(env.ui.shown.isEmpty());
    const QDir dir(AppGlobal->strautopath);
    const bool exists = dir.exists(before) || dir.exists(after);
    QCOMPARE(exists, made);
    if (made) QVERIFY(DatabaseFiles::isProgramDatabase(dir.filePath(dir.exists(after) ? after : before)));
}

// What stands in the backup's place: an earlier backup keeps its permissions; a link planted there,
// pointing to a file anyone may write, gives none of them and is replaced itself, the file it
// points to left as it was.
void TestBackup::backupTakesNoPermissionsThroughALink_data() {
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("link");
    QTest::newRow("manual backup over a link") << true << true;
    QTest::newRow("automatic backup over a link") << false << true;
    QTest::newRow("manual backup over an earlier backup") << true << false;
}

void TestBackup::backupTakesNoPermissionsThroughALink() {
    QFETCH(bool, manual);
    QFETCH(bool, link);
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "张三");
    const QDateTime time(QDate(2024, 3, 7), QTime(14, 2));
    // The manual backup goes to backup/pkwDemo.mdb, the automatic one to the hour's file in auto.
    const QString folder = env.path(manual ? "backup" : "auto");
    const QString target = folder + "/" + (manual ? "pkwDemo.mdb" : DatabaseFiles::autoBackupName(time));
    const QString elsewhere = env.path("elsewhere.txt");
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                      QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QDir().mkpath(folder);
    {
        // With a link, the text goes into elsewhere.txt, which the link will point to; without
        // one, it goes into the target itself as an earlier backup.
        QFile f(link ? elsewhere : target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept as it was\n");
    }
    if (link) {
        // elsewhere.txt is made readable and writable by everyone before a link to it takes the
        // target's name.
        QVERIFY(QFile::setPermissions(elsewhere, open));
        QVERIFY(QFile::link(elsewhere, target));
    } else {
        QVERIFY(QFile::setPermissions(target, ownerOnly));
    }
    if (manual)
        runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    else
        autoBackupAt(folder, time);
    // The target is checked by its path: it must now be a program database of its own, not the
    // link.
    const QFileInfo written(target);
    QVERIFY(!written.isSymLink());
    QVERIFY(DatabaseFiles::isProgramDatabase(target));
    QCOMPARE(scalarIn(target, "select count(*) from x_dwmcb where dwmc='张三'"), 1);
    if (link) {
        // The new file takes neither group nor other write permission from the linked file.
        QVERIFY(!(written.permissions() & (QFile::WriteOther | QFile::WriteGroup)));
        // The linked file keeps both its permissions and its text.
        QCOMPARE(QFile::permissions(elsewhere), open);
        QFile f(elsewhere);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept as it was\n"));
    } else {
        // Over an earlier backup, the owner-only permissions are kept exactly.
        QCOMPARE(written.permissions(), ownerOnly);
    }
}

FEEBOOK_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
