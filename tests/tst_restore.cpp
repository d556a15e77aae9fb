/*
 * Drives the restore side of the backup dialog (TFormxtbf) against real SQLite files and checks
 * what it leaves behind. Most tests prepare a source file through a connection of their own,
 * reconnect the program, then click rb3, fill Edit2 and press BitBtn2, with answers queued in
 * env.ui to reply to the confirmation question. They then check the messages shown, the dialog's
 * result, the rows read through Tdbhouse's connection, and the database file's digest, structure
 * or journal mode. The program's connection is closed with disconnectDatabase before its file is
 * digested or changed by another connection, and reopened with connectDatabase before the dialog
 * runs.
 */
#include "FileSizeLimit.h"
#include "MaintenanceScripts.h"
#include "TestMain.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/Schema.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <algorithm>

namespace {
// Runs statements on a database file through a connection of their own, as another program would.
void execIn(const QString& file, const QStringList& statements) {
    {
        // The connection name is fixed, so the inner block must end and removeDatabase must run
        // before execIn is called again. Closing inside the block means no QSqlDatabase handle is
        // still alive when the name is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "elsewhere");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            // The failure message carries the driver's error text, so a failing setup statement
            // shows why it failed.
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
    // Only the first 20 bytes are read and the last two are kept. A file that cannot be opened
    // gives an empty array, which matches neither "\1\1" nor "\2\2".
    return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18) : QByteArray();
}

QString journalMode(const QSqlDatabase& db) {
    QSqlQuery q("PRAGMA journal_mode", db);
    return q.next() ? q.value(0).toString() : QString();
}

// What a database's file says of its structure: every table, index, trigger and view with its
// statement, the page size and the text encoding.
QStringList structureOf(const QSqlDatabase& db) {
    QStringList out;
    // Ordering by type and name lets two files whose objects were created in different orders give
    // equal lists. The sql column is compared as text, so a changed default, an added constraint
    // or a reordered column list shows up as a difference.
    QSqlQuery q("select type, name, tbl_name, sql from main.sqlite_master order by type, name", db);
    while (q.next())
        out << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString() + ": " +
                   q.value(3).toString();
    // Page size, encoding and auto_vacuum are kept in the file rather than in sqlite_master. They
    // are appended so that a source carrying, for example, smaller pages also differs.
    for (const char* pragma : {"page_size", "encoding", "auto_vacuum"}) {
        QSqlQuery p(QString("PRAGMA main.") + pragma, db);
        out << QString(pragma) + " " + (p.next() ? p.value(0).toString() : QString());
    }
    return out;
}

// The structure of a database the program makes anew.
QStringList ownStructure(const QString& folder) {
    // Builds own.mdb in the given folder with Schema::create and reads its structure; this is the
    // reference for a restored database. If the open fails, the list stays empty, and any
    // comparison against it fails.
    QStringList structure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "own");
        db.setDatabaseName(folder + "/own.mdb");
        if (db.open()) {
            Schema::create(db);
            structure = structureOf(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("own");
    return structure;
}

// Statements that give one of the program's tables other column definitions, keeping its rows.
QStringList rebuilt(const QString& table, const QString& definitions, const QString& options = QString()) {
    // Column names come from Schema, not from the new definitions, so the copy keeps every row
    // even when the definitions list the columns in another order. The four statements must run in
    // this order: the old table must still exist for the insert and be gone before the rename. For
    // example, rebuilt("x_dwmcb", defs, " strict") yields a strict table named rebuilt, filled
    // from x_dwmcb, which then takes x_dwmcb's name.
    const QString columns = Schema::columnNames(table).join(", ");
    return {"create table rebuilt (" + definitions + ")" + options,
            "insert into rebuilt(" + columns + ") select " + columns + " from " + table,
            "drop table " + table, "alter table rebuilt rename to " + table};
}

// A password hash as the program writes it, with the cost or the scheme of another program.
QString foreignHash(const QString& own, const QString& to) {
    // Starting from a real hash keeps the program's own salt and layout, so the result differs
    // only in the replaced fragment. qFatal stops the whole run if the fragment is absent, because
    // a replace that changed nothing would leave the hash-related refusal rows checking a valid
    // hash.
    QString hash = PasswordHash::hash("secret");
    if (!hash.contains(own)) qFatal("the program's hashes look otherwise: %s", qPrintable(hash));
    return hash.replace(own, to);
}

// A database file of the program's tables and an administrator with a password, all its text
// kept in UTF-16.
void createInUtf16(const QString& file) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "utf16");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec("PRAGMA encoding='UTF-16le'"));
        Schema::create(db);
        QSqlQuery q(db);
        // A real hash of TestEnv::AdminPassword goes on the 086 row, so the file differs from a
        // valid one only in its encoding.
        q.prepare("update zgxxb set mm= ? where py='086'");
        q.addBindValue(PasswordHash::hash(TestEnv::AdminPassword));
        QVERIFY(q.exec());
        QVERIFY(QSqlQuery(db).exec("insert into x_dwmcb(dwmc,bjmc) values('王五','一班')"));
        QSqlQuery encoding("PRAGMA encoding", db);
        QVERIFY(encoding.next());
        QCOMPARE(encoding.value(0).toString(), QString("UTF-16le"));
        db.close();
    }
    QSqlDatabase::removeDatabase("utf16");
}
} // namespace

// Qt Test runs the private slots in the order they are declared here. Each _data slot supplies
// rows to the slot of the same name without the suffix.
class TestRestore : public TestCases {
    Q_OBJECT
private slots:
    void fileButtonFollowsTheFocus();
    void restoreAnsweredNoChangesNothing();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreBringsBackAnEarlierBackup_data();
    void restoreBringsBackAnEarlierBackup();
    void restoreTakesOnlyTheRows_data();
    void restoreTakesOnlyTheRows();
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
    // Qt delivers focus-in and focus-out events only within the active window, so the focus checks
    // below need the window active first.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(namedChild<QPushButton>(d, "BitBtn5")->isVisible());
    namedChild<QRadioButton>(d, "rb3")->click(); // the file field takes the focus
    QVERIFY(namedChild<QLineEdit>(d, "Edit2")->hasFocus());
    namedChild<QPushButton>(d, "BitBtn1")->setFocus();
    QVERIFY(!namedChild<QPushButton>(d, "BitBtn5")->isVisible());
    namedChild<QLineEdit>(d, "Edit2")->setFocus();
    QVERIFY(namedChild<QPushButton>(d, "BitBtn5")->isVisible());
    namedChild<QPushButton>(d, "BitBtn5")->setFocus(); // on its way to the button the focus keeps it shown
    QVERIFY(namedChild<QPushButton>(d, "BitBtn5")->isVisible());
    namedChild<QPushButton>(d, "BitBtn2")->setFocus();
    QVERIFY(!namedChild<QPushButton>(d, "BitBtn5")->isVisible());
    namedChild<QLineEdit>(d, "Edit2")->setFocus();
    // Moving straight from Edit2 to Edit213 also hides BitBtn5. Only Edit2 and the button itself
    // keep it shown.
    namedChild<QLineEdit>(d, "Edit213")->setFocus();
    QVERIFY(!namedChild<QPushButton>(d, "BitBtn5")->isVisible());
    namedChild<QLineEdit>(d, "Edit213")->clear(); // closing leaves the setting alone
    d.reject();
}

void TestRestore::restoreAnsweredNoChangesNothing() {
    TestEnv env;
    env.startMainWindow();
    // The earlier copy is taken while the connection is closed, so the file on disk is complete.
    // The row added afterwards exists only in the live database, and it must survive the answer
    // no.
    dbhouse->disconnectDatabase();
    QDir().mkpath(env.path("old"));
    QVERIFY(QFile::copy(AppPaths::databaseFile(), env.path("old/pkwDemo.mdb")));
    dbhouse->connectDatabase();
    addStudent(env, "李四");
    // A single false answer is queued for the single confirmation question.
    env.ui.answers.enqueue(false);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "rb3")->click();
        namedChild<QLineEdit>(d, "Edit2")->setText(env.path("old/pkwDemo.mdb"));
        // Messages shown while the form is filled are dropped, so shown holds only what pressing
        // BitBtn2 produces.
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

// Each row names a kind of bad source, the last message expected and whether the confirmation
// question comes first. The first two rows are refused without a question, the rest only after a
// yes.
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
    // Whoever started the program next would set the administrator's password.
    QTest::newRow("an administrator without a password") << "no password"
                                                         << "所选文件不是本软件的数据库，不能恢复！" << true;
    // A login as 086 would run for hours.
    QTest::newRow("a password hash of another cost") << "costly hash"
                                                     << "所选文件不是本软件的数据库，不能恢复！" << true;
    QTest::newRow("a password hash of another scheme") << "other scheme"
                                                       << "所选文件不是本软件的数据库，不能恢复！" << true;
    QTest::newRow("a password that is no hash") << "plain password"
                                                << "所选文件不是本软件的数据库，不能恢复！" << true;
    QTest::newRow("no administrator") << "no 086"
                                      << "所选文件不是本软件的数据库，不能恢复！" << true;
    QTest::newRow("two administrators") << "two 086"
                                        << "所选文件不是本软件的数据库，不能恢复！" << true;
    // Its rows cannot be put as they are into a file of the program's own encoding.
    QTest::newRow("text kept in UTF-16") << "utf16"
                                         << "所选文件不是本软件的数据库，不能恢复！" << true;
}

void TestRestore::restoreRefusals() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, asked);
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "王五");
    // Each of these kinds is a copy of the live database changed by SQL. For any other kind,
    // changed.value returns an empty list, which sends that kind to its own branch below.
    const QMap<QString, QStringList> changed{
        {"no column",
         {"drop table x_dwmcb", "create table x_dwmcb(iid integer primary key autoincrement, pyzjh, "
                                "jz, lxdh, qqhm, xb, xxmc, njmc, bjmc)"}},
        {"no password", {"update zgxxb set mm='' where py='086'"}},
        {"costly hash",
         {"update zgxxb set mm='" + foreignHash("m=8,t=1,", "m=1048576,t=4096,") + "' where py='086'"}},
        {"other scheme",
         {"update zgxxb set mm='" + foreignHash("$argon2id$", "$argon2i$") + "' where py='086'"}},
        {"plain password", {"update zgxxb set mm='secret' where py='086'"}},
        {"no 086", {"delete from zgxxb where py='086'"}},
        {"two 086",
         {"insert into zgxxb(zgxm,py,bz,mm,qxmc) select zgxm,py,bz,mm,qxmc from zgxxb where py='086'"}},
    };
    const QStringList changes = changed.value(kind);
    dbhouse->disconnectDatabase();
    // The digest is taken with the connection closed and compared the same way at the end. Any
    // write made by a refused restore would therefore change it.
    const QByteArray before = digest(AppPaths::databaseFile());
    QString source = env.path("source.mdb");
    // Kinds handled by name are tested first, then any kind that has statements in changed, and
    // truncated last. The no mode and empty kinds create no file at all.
    if (kind == "itself") {
        source = AppPaths::databaseFile();
    } else if (kind == "spelling") {
        QDir().mkpath(env.path("sub"));
        // The path reaches the live database through a detour via sub, so its text differs from
        // the database's path while naming the same file.
        source = env.path("sub/../pkwDemo.mdb");
    } else if (kind == "link") {
        // QFile::link creates a link named source that points at the live database; on Windows Qt
        // makes a shortcut file.
        QVERIFY(QFile::link(AppPaths::databaseFile(), source));
    } else if (kind == "text") {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, although its name says so\n");
    } else if (kind == "foreign") {
        execIn(source, {"create table other(a)"});
    } else if (kind == "utf16") {
        createInUtf16(source);
    } else if (!changes.isEmpty()) {
        QVERIFY(QFile::copy(AppPaths::databaseFile(), source));
        execIn(source, changes);
    } else if (kind == "truncated") {
        QFile in(AppPaths::databaseFile());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Half of the live file's bytes are written: a header that looks right, followed by pages
        // that end early. A 40960-byte database gives a 20480-byte source.
        out.write(in.read(in.size() / 2));
    }
    dbhouse->connectDatabase();
    // The yes lets a refusal come from examining the chosen file, after the question, rather than
    // from the answer.
    if (asked) env.ui.answers.enqueue(true);
    runBackupDialog(env, [&](TFormxtbf* d) {
        // Leaving rb3 unclicked or Edit2 blank gives the two refusals shown under Ui::AppTitle
        // instead of Tip.
        if (kind != "no mode") namedChild<QRadioButton>(d, "rb3")->click();
        if (kind != "empty") namedChild<QLineEdit>(d, "Edit2")->setText(source);
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(), text);
    QCOMPARE(env.ui.shown.last().title, kind == "no mode" || kind == "empty" ? Ui::AppTitle : Tip);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::None);
    // When the question was asked, two messages are expected: the question, then the refusal.
    QCOMPARE(env.ui.shown.size(), asked ? 2 : 1);
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc='王五'"), 1);
    dbhouse->disconnectDatabase();
    // Byte-for-byte equality shows the refused restore left the live file untouched.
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
    // BitBtn1 writes backup/pkwDemo.mdb in the program folder while the database holds only the
    // first student. The capitals row then copies that file beside the database.
    runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    if (source != "backup/pkwDemo.mdb")
        QVERIFY(QFile::copy(env.path("backup/pkwDemo.mdb"), env.path(source)));
    // Replacing the rows makes the live database differ from the backup, so the counts afterwards
    // show which one is in use.
    env.exec("delete from x_dwmcb");
    addStudent(env, "后来");
    env.ui.answers.enqueue(true);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "rb3")->click();
        namedChild<QLineEdit>(d, "Edit2")->setText(env.path(source));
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
    // A source beside the database is itself one of the folder's files, so it is removed from the
    // list before comparing. backup/pkwDemo.mdb sits in a subfolder, which QDir::Files does not
    // list.
    if (!source.contains('/')) files.removeAll(source);
    // Hidden files are listed too, so any leftover file beside the two expected ones fails this
    // comparison.
    QCOMPARE(files, (QStringList{"Feebook.ini", "pkwDemo.mdb"}));
}

void TestRestore::restoreTakesOnlyTheRows_data() {
    QTest::addColumn<QStringList>("changes"); // made to the chosen file
    // columnDefinitions returns the program's own definitions as text, so each row changes just
    // one detail of them, by replace or by appending.
    const QString receipts = Schema::columnDefinitions("x_djb");
    const QString students = Schema::columnDefinitions("x_dwmcb");
    // Every receipt saved afterwards would be born audited.
    QTest::newRow("audited by default")
        << rebuilt("x_djb", QString(receipts).replace("DEFAULT '否'", "DEFAULT '是'"));
    // A paid receipt would be listed among the unpaid: '0.0' > 0.
    QTest::newRow("owed amounts as text")
        << rebuilt("x_djb", QString(receipts).replace("wfkje REAL", "wfkje TEXT"));
    // Saves would fail with the engine's English text.
    QTest::newRow("one student a class") << QStringList{"create unique index one_a_class on x_dwmcb(bjmc)"};
    // Text appended after the last column becomes a table constraint.
    QTest::newRow("a check") << rebuilt("x_djb", receipts + ", check (drq < '2025-01-01')");
    // The third argument goes after the closing parenthesis, which makes the rebuilt table strict.
    QTest::newRow("a strict table") << rebuilt("x_dwmcb", students, " strict");
    QTest::newRow("a generated column") << rebuilt("x_dwmcb", students + ", class text as (bjmc) unique");
    QTest::newRow("a column of its own")
        << QStringList{"alter table x_dwmcb add column memo text not null default ''"};
    // Splitting on ", " and reversing gives the same columns in reverse order. rebuilt still
    // copies by name, so every row keeps its values.
    QStringList reversed = students.split(", ");
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("columns in another order") << rebuilt("x_dwmcb", reversed.join(", "));
    // Both of the program's named indexes are dropped; the restored structure must still contain
    // them.
    QTest::newRow("no index") << QStringList{"drop index ix_djb_djh", "drop index ix_dwmcb_dwmc"};
    // It would run on every copy's saves.
    QTest::newRow("a trigger") << QStringList{
        "create trigger keep_nothing after insert on x_djb begin delete from x_hkb; end"};
    QTest::newRow("a view") << QStringList{"create view unpaid as select * from x_djb where wfkje > 0"};
    // An existing file takes a new page size only when VACUUM rebuilds it, so the two statements
    // run together and in this order.
    QTest::newRow("small pages") << QStringList{"PRAGMA page_size=1024", "VACUUM"};
}

// The chosen file's rows come back in the program's own tables, by their columns' names; nothing
// of the file's own rules comes along, and a receipt saved afterwards is stored as on the
// program's own file.
void TestRestore::restoreTakesOnlyTheRows() {
    QFETCH(QStringList, changes);
    TestEnv env;
    TFormmain* w = env.startMainWindow();
    addStudent(env, "王五");
    // The owed amount is 0, so any row counted by wfkje > 0 afterwards means the value came back
    // in another form.
    env.exec("insert into x_djb(djh,drq,dwmc,bjmc,hjje,sskje,wfkje) "
             "values('20240101001','2024-01-01','王五','一班',300,300,0)");
    // The iid is kept to check that ids come back unchanged. Adding and then deleting a second
    // student advances x_dwmcb's counter in sqlite_sequence past every remaining row, so the
    // counter must come from the file, not from the rows.
    const int student = env.scalar("select iid from x_dwmcb where dwmc='王五'").toInt();
    addStudent(env, "走了");
    env.exec("delete from x_dwmcb where dwmc='走了'");
    dbhouse->disconnectDatabase();
    const QString chosen = env.path("chosen.mdb");
    QVERIFY(QFile::copy(AppPaths::databaseFile(), chosen));
    // The changes go onto a copy taken with the connection closed, so the chosen file holds the
    // live rows plus the row's alteration.
    execIn(chosen, changes);
    const QString drawn = "select seq from sqlite_sequence where name='x_dwmcb'";
    dbhouse->connectDatabase();
    // Emptying both tables means every row counted after the restore came from the chosen file.
    env.exec("delete from x_dwmcb");
    env.exec("delete from x_djb");
    env.ui.answers.enqueue(true);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "rb3")->click();
        namedChild<QLineEdit>(d, "Edit2")->setText(chosen);
        env.ui.clear();
        press([d] { d->BitBtn2Click(); });
    });
    QCOMPARE(env.ui.lastText(), QString("数据已经恢复!"));
    QCOMPARE(result, int(QDialog::Accepted));
    // Whatever the row's changes added, dropped or reordered, the restored structure must equal
    // that of a freshly created database.
    QCOMPARE(structureOf(QSqlDatabase::database(Tdbhouse::ConnectionName)), ownStructure(env.folder()));
    QCOMPARE(env.count("x_dwmcb", QString("dwmc='王五' and bjmc='一班' and iid=%1").arg(student)), 1);
    QCOMPARE(env.count("x_djb", "djh='20240101001' and hjje=300 and sskje=300"), 1);
    QCOMPARE(env.count("x_djb", "wfkje > 0"), 0);
    // A number once drawn stays drawn.
    QCOMPARE(env.scalar(drawn).toInt(), scalarIn(chosen, drawn));

    // The save goes through the entry page as a user would make it. A trigger, check, strict
    // typing, unique index or changed default carried over by the restore would show up as an
    // error or a wrongly stored value.
    EntryPage* p = w->entryPage();
    p->BitBtn1Click();
    env.ui.clear();
    p->header().student->setText("新生");
    p->header().className->setCurrentText("一班");
    p->line(1).name->setText("学费");
    p->line(1).quantity->setText("1");
    p->line(1).price->setText("300");
    p->header().received->setText("300");
    // If the save fails, the message attached is the last text shown, so the failure explains
    // itself.
    QVERIFY2(FeebookApplication::guarded([p] { p->onlysaveClick(); }), qPrintable(env.ui.lastText()));
    QCOMPARE(env.ui.errors(), QStringList());
    // shf must hold the value of the program's own default; the audited by default row would store
    // the other one.
    QCOMPARE(env.count("x_djb", "dwmc='新生' and hjje=300 and sskje=300 and wfkje=0 and shf='否'"), 1);
    QCOMPARE(env.count("x_dwmcb", "dwmc='新生' and bjmc='一班'"), 1);
    // The save is also expected to add an x_hkb row for the amount received, which the trigger
    // row's delete on x_hkb could remove.
    QCOMPARE(env.count("x_hkb", "khmc='新生' and hkje=300"), 1);
}

// A full disk: the copy cannot be finished, and the database in use is the one it was.
void TestRestore::restoreCutShortKeepsTheDatabase() {
    TestEnv env;
    env.startMainWindow();
    addStudent(env, "早先");
    runBackupDialog(env, [&](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
    addStudent(env, "后来");
    dbhouse->disconnectDatabase();
    // The digest is read with the connection closed, after both students are in the file.
    const QByteArray before = digest(AppPaths::databaseFile());
    dbhouse->connectDatabase();
    env.ui.answers.enqueue(true);
    const int result = runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "rb3")->click();
        namedChild<QLineEdit>(d, "Edit2")->setText(env.path("backup/pkwDemo.mdb"));
        env.ui.clear();
        // full is destroyed when the lambda returns, so its limit covers only the press of BitBtn2
        // and not the checks that follow. Its argument is half the live file's size.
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
    // Neither a partial copy nor a temporary file may remain after the failed copy.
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
    // The row is inserted after the mode switch, so it is written while the file is in write-ahead
    // log mode.
    execIn(source, {"PRAGMA journal_mode=WAL", "insert into x_dwmcb(dwmc,bjmc) values('日志里','一班')"});
    // Bytes 18 and 19 still read 2 after execIn's connection has closed, so the mode is recorded
    // in the file itself.
    QCOMPARE(headerJournal(source), QByteArray("\2\2"));
    const QString database = AppPaths::databaseFile();
    {
        // A second connection to the live database acts as another running copy. It reads the
        // rollback journal mode before the restore and must read it again afterwards.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "othercopy");
        other.setDatabaseName(database);
        QVERIFY(other.open());
        QCOMPARE(journalMode(other), QString("delete"));
        env.ui.answers.enqueue(true);
        runBackupDialog(env, [&](TFormxtbf* d) {
            namedChild<QRadioButton>(d, "rb3")->click();
            namedChild<QLineEdit>(d, "Edit2")->setText(source);
            env.ui.clear();
            press([d] { d->BitBtn2Click(); });
        });
        QCOMPARE(env.ui.lastText(), QString("数据已经恢复!"));
        QCOMPARE(env.count("x_dwmcb", "dwmc='日志里'"), 1);
        QSqlQuery read("select count(*) from x_dwmcb where dwmc='日志里'", other);
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toInt(), 1);
        // finish releases the active statement before the connection is closed and its name
        // removed.
        read.finish();
        QCOMPARE(journalMode(other), QString("delete"));
        other.close();
    }
    QSqlDatabase::removeDatabase("othercopy");
    QCOMPARE(journalMode(QSqlDatabase::database(Tdbhouse::ConnectionName)), QString("delete"));
    // "\1\1" shows the restored file's own header is back on the rollback journal, not just the
    // open connections.
    QCOMPARE(headerJournal(database), QByteArray("\1\1"));
    QVERIFY(!QFile::exists(database + "-wal"));
    QVERIFY(!QFile::exists(database + "-shm"));
    // A write after the restore confirms the restored file accepts changes through the program's
    // connection.
    addStudent(env, "后来");
    QCOMPARE(env.count("x_dwmcb", "dwmc='后来'"), 1);
}

// A database file another program left in the log's mode is turned back when the program starts.
void TestRestore::startTurnsAFileLeftInLogModeBack() {
    TestEnv env;
    // The connection is closed so the mode can be changed as another program would while this one
    // is not using the file.
    dbhouse->disconnectDatabase();
    const QString database = AppPaths::databaseFile();
    execIn(database, {"PRAGMA journal_mode=WAL"});
    QCOMPARE(headerJournal(database), QByteArray("\2\2"));
    // Starting the main window reconnects, and the checks below expect the file to be back on the
    // rollback journal with no -wal file left.
    env.startMainWindow();
    QCOMPARE(journalMode(QSqlDatabase::database(Tdbhouse::ConnectionName)), QString("delete"));
    QCOMPARE(headerJournal(database), QByteArray("\1\1"));
    QVERIFY(!QFile::exists(database + "-wal"));
}

FEEBOOK_TEST_MAIN(TestRestore)
#include "tst_restore.moc"
