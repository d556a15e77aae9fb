#include "FileSizeLimit.h"
#include "MaintenanceScripts.h"
#include "TestMain.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>

namespace {
// Runs statements on a database file through a connection of their own, as another program would.
void execIn(const QString& file, const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "elsewhere");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("elsewhere");
}

// The journal mode a file's header gives every connection that opens it: 1 the rollback
// journal, 2 the write-ahead log (bytes 18 and 19).
QByteArray headerJournal(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18) : QByteArray();
}

QString journalMode(const QSqlDatabase& db) {
    QSqlQuery q("PRAGMA journal_mode", db);
    return q.next() ? q.value(0).toString() : QString();
}
} // namespace

class TestRestore : public TestCases {
    Q_OBJECT
private slots:
    void fileButtonFollowsTheFocus();
    void restoreAnsweredNoChangesNothing();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreBringsBackAnEarlierBackup_data();
    void restoreBringsBackAnEarlierBackup();
    void restoreCutShortKeepsTheDatabase();
    void restoredLogModeFileKeepsTheRollbackJournal();
    void startTurnsAFileLeftInLogModeBack();
};

void TestRestore::fileButtonFollowsTheFocus() {
    TestEnv env;
    TFormxtbf d;
    d.FormShow();
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(d.BitBtn5->isVisible());
    d.rb3->click(); // the file field takes the focus
    QVERIFY(d.Edit2->hasFocus());
    d.BitBtn1->setFocus();
    QVERIFY(!d.BitBtn5->isVisible());
    d.Edit2->setFocus();
    QVERIFY(d.BitBtn5->isVisible());
    d.BitBtn5->setFocus(); // on its way to the button the focus keeps it shown
    QVERIFY(d.BitBtn5->isVisible());
    d.BitBtn2->setFocus();
    QVERIFY(!d.BitBtn5->isVisible());
    d.Edit2->setFocus();
    d.Edit213->setFocus();
    QVERIFY(!d.BitBtn5->isVisible());
    d.Edit213->clear(); // closing leaves the setting alone
    d.reject();
}

void TestRestore::restoreAnsweredNoChangesNothing() {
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

void TestRestore::restoreRefusals_data() {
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
    // Saves would fail with "no such column: dwmc" on the restored file.
    QTest::newRow("a table without a column") << "no column"
                                              << "所选文件不是本软件的数据库，不能恢复！" << true;
    // A trigger would run on every save of every copy once restored.
    QTest::newRow("a file with a trigger") << "trigger"
                                           << "所选文件不是本软件的数据库，不能恢复！" << true;
}

void TestRestore::restoreRefusals() {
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
        execIn(source, {"create table other(a)"});
    } else if (kind == "no column") {
        QVERIFY(QFile::copy(AppPaths::databaseFile(), source));
        execIn(source,
               {"drop table x_dwmcb", "create table x_dwmcb(iid integer primary key autoincrement, pyzjh, "
                                      "jz, lxdh, qqhm, xb, xxmc, njmc, bjmc)"});
    } else if (kind == "trigger") {
        QVERIFY(QFile::copy(AppPaths::databaseFile(), source));
        execIn(source, {"create trigger keep_nothing after insert on x_djb begin delete from x_hkb; end"});
    } else if (kind == "truncated") {
        QFile in(AppPaths::databaseFile());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    dbhouse->connectDatabase();
    if (asked) env.ui.answers.enqueue(true);
    runBackupDialog(env, [&](TFormxtbf* d) {
        if (kind != "no mode") d->rb3->click();
        if (kind != "empty") d->Edit2->setText(source);
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(), text);
    QCOMPARE(env.ui.shown.last().title, kind == "no mode" || kind == "empty" ? Ui::AppTitle : Tip);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::None);
    QCOMPARE(env.ui.shown.size(), asked ? 2 : 1);
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc='王五'"), 1);
    dbhouse->disconnectDatabase();
    QCOMPARE(digest(AppPaths::databaseFile()), before);
}

void TestRestore::restoreBringsBackAnEarlierBackup_data() {
    QTest::addColumn<QString>("source"); // relative to the program folder
    QTest::newRow("a backup elsewhere") << "backup/pkwDemo.mdb";
    // Letter case makes another file here, not the database itself.
    QTest::newRow("the database's name in capitals beside it") << "PKWDEMO.MDB";
}

void TestRestore::restoreBringsBackAnEarlierBackup() {
    QFETCH(QString, source);
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "早先");
    runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    if (source != "backup/pkwDemo.mdb")
        QVERIFY(QFile::copy(env.path("backup/pkwDemo.mdb"), env.path(source)));
    env.exec("delete from x_dwmcb");
    addStudent(env, "后来");
    env.ui.answers.enqueue(true);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        d->rb3->click();
        d->Edit2->setText(env.path(source));
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(), QString("数据已经恢复!"));
    QCOMPARE(env.ui.shown.last().title, Tip);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::Information);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc='早先'"), 1);
    QCOMPARE(env.count("x_dwmcb", "dwmc='后来'"), 0);
    // No temporary file is left beside the database.
    QStringList files = QDir(env.folder()).entryList(QDir::Files | QDir::Hidden);
    if (!source.contains('/')) files.removeAll(source);
    QCOMPARE(files, (QStringList{"Feebook.ini", "pkwDemo.mdb"}));
}

// A full disk: the copy cannot be finished, and the database in use is the one it was.
void TestRestore::restoreCutShortKeepsTheDatabase() {
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "早先");
    runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    addStudent(env, "后来");
    dbhouse->disconnectDatabase();
    const QByteArray before = digest(AppPaths::databaseFile());
    dbhouse->connectDatabase();
    env.ui.answers.enqueue(true);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        d->rb3->click();
        d->Edit2->setText(env.path("backup/pkwDemo.mdb"));
        env.ui.clear();
        FileSizeLimit full(QFileInfo(AppPaths::databaseFile()).size() / 2);
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(),
             QString("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!"));
    QCOMPARE(env.ui.shown.last().title, Tip);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::Information);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc='后来'"), 1);
    QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Feebook.ini", "pkwDemo.mdb"}));
    dbhouse->disconnectDatabase();
    QCOMPARE(digest(AppPaths::databaseFile()), before);
}

// A backup another program left in the write-ahead log's mode: once restored, the shared file and
// every copy that has it open keep the rollback journal (a network folder cannot hold the log).
void TestRestore::restoredLogModeFileKeepsTheRollbackJournal() {
    TestEnv env;
    env.startMainWindow();
    runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    const QString source = env.path("backup/pkwDemo.mdb");
    execIn(source, {"PRAGMA journal_mode=WAL", "insert into x_dwmcb(dwmc,bjmc) values('日志里','一班')"});
    QCOMPARE(headerJournal(source), QByteArray("\2\2"));
    const QString database = AppPaths::databaseFile();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "othercopy");
        other.setDatabaseName(database);
        QVERIFY(other.open());
        QCOMPARE(journalMode(other), QString("delete"));
        env.ui.answers.enqueue(true);
        runBackupDialog(env, [&](TFormxtbf* d) {
            d->rb3->click();
            d->Edit2->setText(source);
            env.ui.clear();
            press([d] { d->BitBtn2Click(); });
        });
        QCOMPARE(env.ui.lastText(), QString("数据已经恢复!"));
        QCOMPARE(env.count("x_dwmcb", "dwmc='日志里'"), 1);
        QSqlQuery read("select count(*) from x_dwmcb where dwmc='日志里'", other);
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toInt(), 1);
        read.finish();
        QCOMPARE(journalMode(other), QString("delete"));
        other.close();
    }
    QSqlDatabase::removeDatabase("othercopy");
    QCOMPARE(journalMode(QSqlDatabase::database(Tdbhouse::ConnectionName)), QString("delete"));
    QCOMPARE(headerJournal(database), QByteArray("\1\1"));
    QVERIFY(!QFile::exists(database + "-wal"));
    QVERIFY(!QFile::exists(database + "-shm"));
    addStudent(env, "后来");
    QCOMPARE(env.count("x_dwmcb", "dwmc='后来'"), 1);
}

// A database file another program left in the log's mode is turned back when the program starts.
void TestRestore::startTurnsAFileLeftInLogModeBack() {
    TestEnv env;
    dbhouse->disconnectDatabase();
    const QString database = AppPaths::databaseFile();
    execIn(database, {"PRAGMA journal_mode=WAL"});
    QCOMPARE(headerJournal(database), QByteArray("\2\2"));
    env.startMainWindow();
    QCOMPARE(journalMode(QSqlDatabase::database(Tdbhouse::ConnectionName)), QString("delete"));
    QCOMPARE(headerJournal(database), QByteArray("\1\1"));
    QVERIFY(!QFile::exists(database + "-wal"));
}

FEEBOOK_TEST_MAIN(TestRestore)
#include "tst_restore.moc"
