#include "AppPaths.h"
#include "DatabaseFiles.h"
#include "FeebookApplication.h"
#include "SettingsPage.h"
#include "TFormmain.h"
#include "TFormqdlj2.h"
#include "TFormxtbf.h"
#include "TGlobal.h"
#include "Tdbhouse.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "Tqdljfm.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
const QString Tip = QStringLiteral("提示");

QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A number read from another database file than the program's.
int scalarIn(const QString& file, const QString& sql) {
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(sql, db);
            if (q.next()) value = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("other");
    return value;
}

void addStudent(TestEnv& env, const QString& name) {
    env.exec("insert into x_dwmcb(dwmc,bjmc) values(?,'一班')", {name});
}

// Runs the backup dialog from its settings-page button; `script` acts inside it. Returns its result.
int runBackupDialog(TestEnv& env, const std::function<void(TFormxtbf*)>& script) {
    int result = -1;
    env.ui.dialogs.enqueue([&](QDialog* d) {
        auto* dlg = static_cast<TFormxtbf*>(d);
        script(dlg);
        result = dlg->result();
        return result;
    });
    FeebookApplication::guarded([] { Formmain->settingsPage()->SpeedButton36Click(); });
    return result;
}

void press(const std::function<void()>& handler) {
    FeebookApplication::guarded(handler);
}

// Queues a script for the next folder chooser; the chooser's own result ends it.
void onChooser(TestEnv& env, const std::function<void(FolderChooser*)>& script) {
    env.ui.dialogs.enqueue([script](QDialog* c) {
        auto* chooser = static_cast<FolderChooser*>(c);
        script(chooser);
        return chooser->result();
    });
}

// Dates a copy of the database at a given moment, the way the close handler would.
void autoBackupAt(const QString& folder, const QDateTime& time) {
    dbhouse->disconnectDatabase();
    QVERIFY(DatabaseFiles::autoBackup(folder, time));
    dbhouse->connectDatabase();
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void openingAndClosingKeepTheAutomaticFolder();
    void modesAndTheFolderField();
    void backupRefusals_data();
    void backupRefusals();
    void backupCreatesItsFolderAndIsAReadableCopy();
    void backupIntoAFolderPickedInTheChooser();
    void restoreAnsweredNoChangesNothing();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreBringsBackAnEarlierBackup();
    void automaticBackupOneFilePerHour();
    void closingTheMainWindowBacksUp_data();
    void closingTheMainWindowBacksUp();
    void volumeChecks_data();
    void volumeChecks();
    void newFolderInTheChooser();
    void automaticFolderChooserStoresTheSetting();
};

void TestBackup::openingAndClosingKeepTheAutomaticFolder() {
    TestEnv env;
    env.startMainWindow();
    AppGlobal->strautopath.clear();
    runBackupDialog(env, [&](TFormxtbf* d) {
        QCOMPARE(d->windowTitle(), QString("数据备份与恢复"));
        QCOMPARE(d->Edit1->text(), env.folder() + "backup");
        QCOMPARE(d->Edit213->text(), env.folder() + "backup");
        QVERIFY(!d->BitBtn5->isHidden());
        // Saved at once, before anything else happens.
        QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.folder() + "backup");
        d->Edit213->clear();
        d->BitBtn3->click();
    });
    QCOMPARE(AppGlobal->strautopath, env.folder() + "backup");

    runBackupDialog(env, [&](TFormxtbf* d) {
        d->Edit213->setText(env.path("auto"));
        d->reject();
    });
    QCOMPARE(AppGlobal->strautopath, env.path("auto"));
    QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.path("auto"));
    QVERIFY(Formxtbf == nullptr);
}

void TestBackup::modesAndTheFolderField() {
    TestEnv env;
    env.startMainWindow();
    runBackupDialog(env, [&](TFormxtbf* d) {
        QVERIFY(d->RadioButton1->isChecked());
        QVERIFY(!d->Edit1->isEnabled() && !d->BitBtn4->isEnabled() && !d->Edit2->isEnabled());
        d->RadioButton2->click();
        QVERIFY(d->Edit1->isEnabled() && d->BitBtn4->isEnabled() && !d->Edit2->isEnabled());
        d->Edit1->clear();
        QTest::keyClicks(d->Edit1, "ab/1-c.:");
        QCOMPARE(d->Edit1->text(), QString("ab1c"));
        QTest::keyClick(d->Edit1, Qt::Key_Backspace);
        QCOMPARE(d->Edit1->text(), QString("ab1"));
        d->rb3->click();
        QVERIFY(d->Edit2->isEnabled() && !d->Edit1->isEnabled());
        d->RadioButton1->click();
        QCOMPARE(d->Edit1->text(), env.folder() + "backup");
        QVERIFY(!d->Edit1->isEnabled() && !d->Edit2->isEnabled() && !d->BitBtn4->isEnabled());
        env.ui.fileNames.enqueue(env.path("old/pkwDemo.mdb"));
        d->BitBtn5Click();
        QCOMPARE(d->Edit2->text(), env.path("old/pkwDemo.mdb"));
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
    QTest::newRow("program folder") << "."
                                    << "备份路径不对，不能备份！" << Tip;
}

void TestBackup::backupRefusals() {
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(QString, title);
    TestEnv env;
    env.startMainWindow();
    dbhouse->disconnectDatabase();
    const QByteArray before = digest(AppPaths::databaseFile());
    dbhouse->connectDatabase();
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        if (folder == "-") {
            d->rb3->click();
        } else {
            d->RadioButton2->click();
            d->Edit1->setText(QDir::cleanPath(env.path(folder)));
        }
        env.ui.clear();
        press([d] { d->BitBtn1Click(); });
    });
    QCOMPARE(env.ui.texts(), QStringList{text});
    QCOMPARE(env.ui.shown.last().title, title);
    QCOMPARE(result, int(QDialog::Rejected)); // still open until its script ended
    QVERIFY(dbhouse->connected());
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
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(dbhouse->connected());
    const QString copy = env.path("backup/pkwDemo.mdb");
    QVERIFY(DatabaseFiles::isProgramDatabase(copy));
    QCOMPARE(scalarIn(copy, "select count(*) from x_dwmcb where dwmc='张三'"), 1);
    QCOMPARE(QDir(env.path("backup")).entryList(QDir::Files), QStringList{"pkwDemo.mdb"});
}

void TestBackup::backupIntoAFolderPickedInTheChooser() {
    TestEnv env;
    env.startMainWindow();
    QDir().mkpath(env.path("stick/keep"));
    runBackupDialog(env, [&](TFormxtbf* d) {
        d->RadioButton2->click();
        onChooser(env, [&](FolderChooser* chooser) {
            QVERIFY(qobject_cast<Tqdljfm*>(chooser));
            chooser->openFolder(env.path("stick"));
            // The tree offers the folders inside the opened one; a double click opens one.
            QTreeWidgetItem* current = chooser->DirectoryListBox1->currentItem();
            QCOMPARE(current->childCount(), 1);
            QCOMPARE(current->child(0)->text(0), QString("keep"));
            emit chooser->DirectoryListBox1->itemDoubleClicked(current->child(0), 0);
            QCoreApplication::processEvents();
            QCOMPARE(chooser->folder(), env.path("stick/keep"));
            chooser->BitBtn2->click();
        });
        d->BitBtn4->click();
        QCOMPARE(d->Edit1->text(), env.path("stick/keep"));
        press([d] { d->BitBtn1Click(); });
    });
    QVERIFY(DatabaseFiles::isProgramDatabase(env.path("stick/keep/pkwDemo.mdb")));
    QVERIFY(env.ui.unexpected.isEmpty());
}

void TestBackup::restoreAnsweredNoChangesNothing() {
    TestEnv env;
    env.startMainWindow();
    dbhouse->disconnectDatabase();
    QDir().mkpath(env.path("old"));
    QVERIFY(QFile::copy(AppPaths::databaseFile(), env.path("old/pkwDemo.mdb")));
    dbhouse->connectDatabase();
    addStudent(env, "李四");
    env.ui.answers.enqueue(false);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        d->rb3->click();
        d->Edit2->setText(env.path("old/pkwDemo.mdb"));
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.shown.size(), 1);
    QCOMPARE(env.ui.shown[0].kind, QString("ask"));
    QCOMPARE(env.ui.shown[0].text,
             QString("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"));
    QCOMPARE(env.ui.shown[0].title, Tip);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(env.count("x_dwmcb", "dwmc='李四'"), 1);
}

void TestBackup::restoreRefusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asked");
    QTest::newRow("not in restore mode") << "no mode"
                                         << "请您先选择需恢复的源数据路径！" << false;
    QTest::newRow("empty file field") << "empty"
                                      << "请您先选择需恢复的源数据路径！" << false;
    QTest::newRow("missing file") << "missing"
                                  << "以前备份的路径或文件找不到,不能恢复！" << true;
    QTest::newRow("the database itself") << "itself"
                                         << "以前备份的路径或文件不对，不能备份！" << true;
    QTest::newRow("the database by another spelling") << "spelling"
                                                      << "以前备份的路径或文件不对，不能备份！" << true;
    QTest::newRow("the database through a link") << "link"
                                                 << "以前备份的路径或文件不对，不能备份！" << true;
    QTest::newRow("a text file") << "text"
                                 << "所选文件不是本软件的数据库，不能恢复！" << true;
    QTest::newRow("another SQLite database") << "foreign"
                                             << "所选文件不是本软件的数据库，不能恢复！" << true;
    QTest::newRow("a cut-off backup") << "truncated"
                                      << "所选文件不是本软件的数据库，不能恢复！" << true;
}

void TestBackup::restoreRefusals() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, asked);
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "王五");
    dbhouse->disconnectDatabase();
    const QByteArray before = digest(AppPaths::databaseFile());
    QString source = env.path("source.mdb");
    if (kind == "itself") {
        source = AppPaths::databaseFile();
    } else if (kind == "spelling") {
        QDir().mkpath(env.path("sub"));
        source = env.path("sub/../pkwDemo.mdb");
    } else if (kind == "link") {
        QVERIFY(QFile::link(AppPaths::databaseFile(), source));
    } else if (kind == "text") {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, although its name says so\n");
    } else if (kind == "foreign") {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(source);
        QVERIFY(db.open());
        QSqlQuery(db).exec("create table other(a)");
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    } else if (kind == "truncated") {
        QFile in(AppPaths::databaseFile());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    dbhouse->connectDatabase();
    env.ui.answers.enqueue(true);
    runBackupDialog(env, [&](TFormxtbf* d) {
        if (kind != "no mode") d->rb3->click();
        if (kind != "empty") d->Edit2->setText(source);
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(), text);
    QCOMPARE(env.ui.shown.last().title, kind == "no mode" || kind == "empty" ? Ui::AppTitle : Tip);
    QCOMPARE(env.ui.shown.size(), asked ? 2 : 1);
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc='王五'"), 1);
    dbhouse->disconnectDatabase();
    QCOMPARE(digest(AppPaths::databaseFile()), before);
}

void TestBackup::restoreBringsBackAnEarlierBackup() {
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "早先");
    runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    env.exec("delete from x_dwmcb");
    addStudent(env, "后来");
    env.ui.answers.enqueue(true);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        d->rb3->click();
        d->Edit2->setText(env.path("backup/pkwDemo.mdb"));
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(), QString("数据已经恢复!"));
    QCOMPARE(env.ui.shown.last().title, Tip);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc='早先'"), 1);
    QCOMPARE(env.count("x_dwmcb", "dwmc='后来'"), 0);
    // No temporary file is left beside the database.
    QCOMPARE(QDir(env.folder()).entryList({"pkwDemo*"}, QDir::Files), QStringList{"pkwDemo.mdb"});
}

void TestBackup::automaticBackupOneFilePerHour() {
    TestEnv env;
    const QString folder = env.path("auto");
    addStudent(env, "第一次");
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

void TestBackup::closingTheMainWindowBacksUp_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("made");
    QTest::newRow("missing folder is made") << "auto" << true;
    QTest::newRow("folder that cannot be made") << "/proc/feebook/auto" << false;
}

void TestBackup::closingTheMainWindowBacksUp() {
    QFETCH(QString, folder);
    QFETCH(bool, made);
    TestEnv env;
    TFormmain::AfterDisconnect = DatabaseFiles::AutoBackupOnClose;
    env.startMainWindow();
    AppGlobal->strautopath = folder.startsWith('/') ? folder : env.path(folder);
    const QString before = DatabaseFiles::autoBackupName(QDateTime::currentDateTime());
    env.ui.clear();
    Formmain->FormClose();
    const QString after = DatabaseFiles::autoBackupName(QDateTime::currentDateTime());
    TFormmain::AfterDisconnect = nullptr;
    QVERIFY(!dbhouse->connected());
    QVERIFY(env.ui.shown.isEmpty());
    const QDir dir(AppGlobal->strautopath);
    const bool exists = dir.exists(before) || dir.exists(after);
    QCOMPARE(exists, made);
    if (made) QVERIFY(DatabaseFiles::isProgramDatabase(dir.filePath(dir.exists(after) ? after : before)));
}

void TestBackup::volumeChecks_data() {
    QTest::addColumn<bool>("automatic"); // TFormqdlj2 rather than Tqdljfm
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text"); // empty: the volume is taken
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

void TestBackup::volumeChecks() {
    QFETCH(bool, automatic);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    TestEnv env;
    env.startMainWindow();
    QDir().mkpath(env.path("home"));
    QDir().mkpath(env.path("media"));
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
            chooser->setVolumes({home, other});
            QCOMPARE(chooser->DriveComboBox1->currentIndex(), 0);
            env.ui.clear();
            press([chooser] { chooser->DriveComboBox1Change(1); });
            if (text.isEmpty()) {
                QVERIFY(env.ui.shown.isEmpty());
                QCOMPARE(chooser->DriveComboBox1->currentIndex(), 1);
                QCOMPARE(chooser->folder(), other.root);
                QVERIFY(!QDir(other.root).exists("data")); // the write test leaves nothing behind
            } else {
                QCOMPARE(env.ui.texts(), QStringList{text});
                QCOMPARE(env.ui.shown[0].title, QString(automatic ? "软件提示" : "澜禾软件提示"));
                QCOMPARE(chooser->DriveComboBox1->currentIndex(), 0);
                QCOMPARE(chooser->folder(), home.root);
            }
        });
        if (automatic)
            d->BitBtn151Click();
        else
            d->BitBtn4Click();
        d->reject();
    });
    QVERIFY(env.ui.unexpected.isEmpty());
}

void TestBackup::newFolderInTheChooser() {
    TestEnv env;
    Tqdljfm chooser;
    chooser.openFolder(env.folder());
    env.ui.inputs.enqueue("备份2024");
    chooser.BitBtn1Click();
    QVERIFY(QDir(env.path("备份2024")).exists());
    QStringList children;
    for (int i = 0; i < chooser.DirectoryListBox1->currentItem()->childCount(); ++i)
        children << chooser.DirectoryListBox1->currentItem()->child(i)->text(0);
    QVERIFY(children.contains("备份2024"));
    QCOMPARE(chooser.FileListBox1->count(), 1); // pkwDemo.mdb
    QCOMPARE(chooser.FileListBox1->item(0)->text(), QString("pkwDemo.mdb"));

    env.ui.inputs.enqueue("../outside");
    press([&] { chooser.BitBtn1Click(); });
    QCOMPARE(env.ui.lastText(), QString("文件夹名称不正确！"));
    QCOMPARE(env.ui.shown.last().title, QString("澜禾软件提示"));
    QVERIFY(!QDir(env.path("../outside")).exists());
}

void TestBackup::automaticFolderChooserStoresTheSetting() {
    TestEnv env;
    env.startMainWindow();
    QDir().mkpath(env.path("nightly"));
    runBackupDialog(env, [&](TFormxtbf* d) {
        onChooser(env, [&](FolderChooser* chooser) {
            QVERIFY(qobject_cast<TFormqdlj2*>(chooser));
            chooser->openFolder(env.path("nightly"));
            chooser->BitBtn2->click();
        });
        d->BitBtn151->click();
        QCOMPARE(d->Edit213->text(), env.path("nightly"));
        QCOMPARE(AppGlobal->strautopath, env.path("nightly"));
        QCOMPARE(TGlobal(AppPaths::settingsFile()).strautopath, env.path("nightly"));
        d->reject();
    });
}

FEEBOOK_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
