// Backup, automatic backup and restore while other copies of the program keep the same file open,
// and a data file that may be read but not written.
#include "EntryPageFixture.h"
#include "MaintenanceScripts.h"
#include "ShortLockWait.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "pages/login/TFormdl.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QThread>
#include <atomic>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
const QString BackupFailed = QStringLiteral("数据备份出错，请确定退出了所有应用程序！");
const QString RestoreFailed =
    QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!");
const QString ReadOnlyFile = QStringLiteral("数据文件是只读的，不能保存任何数据。请检查文件和文件夹的权限。");
constexpr int Lines = 20000;

QString insertLines(const QString& je) {
    return QString("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                   "insert into x_djmxb(djh,djrq,dwmc,gg,je) "
                   "select printf('2024%07d',i),'2024-01-10','学生'||i,'学费',%2 from n")
        .arg(Lines)
        .arg(je);
}

// Another copy of the program: a connection of its own on the same file.
class OtherCopy {
public:
    explicit OtherCopy(const QString& path, const QString& name = "other_copy") : m_name(name) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherCopy() {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Empty when the statement went through, else the engine's message.
    QString exec(const QString& sql) const {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    int scalar(const QString& sql) const {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    // A big change begun and left open, with a cache too small to hold it: part of it is already
    // written into the file, which this copy then holds locked until it commits or rolls back.
    void beginWriteHalfway() const {
        QVERIFY(exec("PRAGMA cache_size=10").isEmpty());
        QVERIFY(exec("begin").isEmpty());
        QVERIFY(exec("update x_djmxb set dwmc=dwmc||'改', je=je+1").isEmpty());
    }

private:
    QString m_name;
};

// The same change, again and again, as another copy clearing and entering many lines: every
// transaction replaces all lines by lines carrying its own number, and notes that number in x_fzb.
// A copy of the file taken between two transactions has one number throughout.
class Writer : public QThread {
public:
    explicit Writer(QString path) : m_path(std::move(path)) {}
    ~Writer() override {
        stop = true;
        wait();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    QString failure;

protected:
    void run() override {
        OtherCopy copy(m_path, "writer");
        // A cache too small for one transaction: its pages reach the file before the commit.
        copy.exec("PRAGMA cache_size=50");
        for (int generation = 1; !stop; ++generation) {
            const QString g = QString::number(generation);
            for (const QString& sql :
                 {QString("begin immediate"), QString("delete from x_djmxb where je>0"), insertLines(g),
                  "update x_fzb set nr='" + g + "' where bz='代'", QString("commit")}) {
                const QString error = copy.exec(sql);
                if (!error.isEmpty()) {
                    failure = error;
                    return;
                }
            }
            ++commits;
            QThread::msleep(20);
        }
    }

private:
    QString m_path;
};

void fillLines(TestEnv& env) {
    env.exec(insertLines("1"));
    env.exec("insert into x_fzb(bz,nr) values('代','1')");
}

// Holds a copy of the database to what one transaction of the Writer leaves.
void checkWholeCopy(const QString& file) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
    db.setDatabaseName(file);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), QString("ok"));
        QVERIFY(q.exec("select count(*), count(distinct je), min(je)=(select cast(nr as real) from x_fzb "
                       "where bz='代') "
                       "from x_djmxb") &&
                q.next());
        QCOMPARE(q.value(0).toInt(), Lines);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 1);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("copy");
}

// The program folder's file of the hour's automatic backup.
QString autoBackupFile(const QString& folder) {
    const QStringList files = QDir(folder).entryList({"*pkwdemo.mdb"}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : QDir(folder).filePath(files.last());
}

// Takes a backup the way the user does: by the dialog's 备份 into the default folder, or by closing
// the main window. Returns the file written.
QString backUp(TestEnv& env, bool manual) {
    if (manual) {
        runBackupDialog(env, [](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
        return env.path("backup/pkwDemo.mdb");
    }
    AppGlobal->strautopath = env.path("auto");
    TFormmain::AfterDisconnect = DatabaseFiles::AutoBackupOnClose;
    Formmain->FormClose();
    TFormmain::AfterDisconnect = nullptr;
    env.closeMainWindow();
    return autoBackupFile(env.path("auto"));
}

int restoreFrom(TestEnv& env, const QString& file) {
    env.ui.answers.enqueue(true);
    return runBackupDialog(env, [&](TFormxtbf* d) {
        namedChild<QRadioButton>(d, "rb3")->click();
        namedChild<QLineEdit>(d, "Edit2")->setText(file);
        press([d] { d->BitBtn2Click(); });
    });
}

// The program holds 早先 in backup/pkwDemo.mdb and 早先 and 后来 in its database.
void backUpThenChange(TestEnv& env) {
    env.startMainWindow();
    addStudent(env, "早先");
    backUp(env, true);
    addStudent(env, "后来");
}

// While it lives, the file or folder is read-only and this thread is refused what its permissions
// refuse, also when it runs as root: root writes a read-only file only by the right to override
// permissions, which this thread gives up meanwhile.
class ReadOnlyPlace {
public:
    explicit ReadOnlyPlace(const QString& path) : m_path(QFile::encodeName(path)) {
        struct stat st {};
        ::stat(m_path.constData(), &st);
        m_mode = st.st_mode & 07777;
        ::chmod(m_path.constData(), S_ISDIR(st.st_mode) ? 0555 : 0444);
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        syscall(SYS_capset, &m_header, reduced);
    }
    ~ReadOnlyPlace() {
        syscall(SYS_capset, &m_header, m_saved);
        ::chmod(m_path.constData(), m_mode);
    }

private:
    QByteArray m_path;
    mode_t m_mode = 0;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

int timesTold(const ScriptedUi& ui) {
    int n = 0;
    for (const ScriptedUi::Shown& s : ui.shown)
        if (s.text == ReadOnlyFile && s.kind == "message" && s.icon == MessageIcon::Warning) ++n;
    return n;
}
} // namespace

class TestSharedFile : public TestCases {
    Q_OBJECT
private slots:
    void backupWhileAnotherCopyWrites_data();
    void backupWhileAnotherCopyWrites();
    void backupWhileAnotherCopyIsHalfwayKeepsTheEarlierOne_data();
    void backupWhileAnotherCopyIsHalfwayKeepsTheEarlierOne();
    void restoreWhileAnotherCopyWritesChangesNothing();
    void afterARestoreTheOtherCopiesGoOn();
    void readOnlyFileSaysSoAtStartAndOnSave();
    void readOnlyFolderSaysSoAtStart();
    void startWhileAnotherCopyRestoresSaysSoAndEnds();
};

void TestSharedFile::backupWhileAnotherCopyWrites_data() {
    QTest::addColumn<bool>("manual");
    QTest::newRow("backup dialog") << true;
    QTest::newRow("automatic backup on close") << false;
}

// Every backup is the file as one of the other copy's transactions left it, never half of one.
void TestSharedFile::backupWhileAnotherCopyWrites() {
    QFETCH(bool, manual);
    TestEnv env;
    fillLines(env);
    env.startMainWindow();
    Writer writer(AppPaths::databaseFile());
    writer.start();
    QTRY_VERIFY(writer.commits > 0);
    // The program is closed only once.
    for (int round = 0; round < (manual ? 4 : 1); ++round) {
        env.ui.clear();
        const int before = writer.commits;
        const QString file = backUp(env, manual);
        QCOMPARE(env.ui.texts(), manual ? QStringList{"数据备份完毕"} : QStringList{});
        if (manual) QVERIFY(dbhouse->connected());
        checkWholeCopy(file);
        QTRY_VERIFY(writer.commits > before + 1); // the other copy went on writing
    }
    writer.stop = true;
    writer.wait();
    QCOMPARE(writer.failure, QString());
}

void TestSharedFile::backupWhileAnotherCopyIsHalfwayKeepsTheEarlierOne_data() {
    backupWhileAnotherCopyWrites_data();
}

// No whole copy can be had while the other copy keeps its change half written: the backup gives
// up after a few seconds and the backup made before stays as it was.
void TestSharedFile::backupWhileAnotherCopyIsHalfwayKeepsTheEarlierOne() {
    QFETCH(bool, manual);
    TestEnv env;
    fillLines(env);
    env.startMainWindow();
    const QString earlier = backUp(env, manual);
    checkWholeCopy(earlier);
    const QByteArray good = digest(earlier);
    if (!manual) env.startMainWindow();
    env.ui.clear();
    {
        const ShortLockWait shortWait;
        OtherCopy other(AppPaths::databaseFile());
        other.beginWriteHalfway();
        // The change is in the file already: a reader that does not wait is refused.
        OtherCopy reader(AppPaths::databaseFile(), "reader");
        reader.exec("PRAGMA busy_timeout=0");
        QVERIFY(reader.scalar("select count(*) from x_fzb") < 0);
        QCOMPARE(backUp(env, manual), earlier);
        QCOMPARE(digest(earlier), good);
        QCOMPARE(QDir(QFileInfo(earlier).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(earlier).fileName()});
        if (manual) {
            QCOMPARE(env.ui.texts(), QStringList{BackupFailed});
            QCOMPARE(env.ui.shown.last().title, Tip);
            QCOMPARE(env.ui.shown.last().icon, MessageIcon::Information);
        } else {
            QVERIFY(env.ui.shown.isEmpty());
        }
        QVERIFY(other.exec("rollback").isEmpty());
    }
    if (manual) {
        // The program goes on with its connection, and the next backup goes through.
        QVERIFY(dbhouse->connected());
        QCOMPARE(env.count("x_djmxb"), Lines);
        env.ui.clear();
        backUp(env, manual);
        QCOMPARE(env.ui.texts(), QStringList{"数据备份完毕"});
        checkWholeCopy(earlier);
    }
}

// Another copy is in the middle of a write: the restore waits a little, says it could not, and
// leaves the data as they were, with the connection open.
void TestSharedFile::restoreWhileAnotherCopyWritesChangesNothing() {
    TestEnv env;
    backUpThenChange(env);
    const ShortLockWait shortWait;
    OtherCopy other(AppPaths::databaseFile());
    QVERIFY(other.exec("begin immediate").isEmpty());
    QVERIFY(other.exec("insert into x_dwmcb(dwmc,bjmc) values('另一台','一班')").isEmpty());
    env.ui.clear();
    const int result = restoreFrom(env, env.path("backup/pkwDemo.mdb"));
    QCOMPARE(env.ui.lastText(), RestoreFailed);
    QCOMPARE(env.ui.shown.last().title, Tip);
    QCOMPARE(env.ui.shown.last().icon, MessageIcon::Information);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(other.exec("commit").isEmpty());
    QVERIFY(dbhouse->connected());
    QCOMPARE(env.count("x_dwmcb", "dwmc in ('早先','后来','另一台')"), 3);
}

// A copy that had the file open before the restore reads the restored data and saves as before.
void TestSharedFile::afterARestoreTheOtherCopiesGoOn() {
    TestEnv env;
    backUpThenChange(env);
    OtherCopy other(AppPaths::databaseFile());
    QCOMPARE(other.scalar("select count(*) from x_dwmcb where dwmc='后来'"), 1);
    env.ui.clear();
    QCOMPARE(restoreFrom(env, env.path("backup/pkwDemo.mdb")), int(QDialog::Accepted));
    QCOMPARE(env.ui.lastText(), QString("数据已经恢复!"));
    QVERIFY(dbhouse->connected());
    QCOMPARE(other.scalar("select count(*) from x_dwmcb where dwmc='后来'"), 0);
    QCOMPARE(other.scalar("select count(*) from x_dwmcb where dwmc='早先'"), 1);
    QCOMPARE(other.exec("insert into x_dwmcb(dwmc,bjmc) values('另一台','一班')"), QString());
    QCOMPARE(env.count("x_dwmcb", "dwmc='另一台'"), 1);
    addStudent(env, "本机");
    QCOMPARE(other.scalar("select count(*) from x_dwmcb where dwmc='本机'"), 1);
}

// Said once when the program starts; a save then says the same, in place of the engine's words.
void TestSharedFile::readOnlyFileSaysSoAtStartAndOnSave() {
    EntryPageFixture f;
    std::unique_ptr<ReadOnlyPlace> readOnly;
    f.start([&](TestEnv& env) {
        readOnly = std::make_unique<ReadOnlyPlace>(AppPaths::databaseFile());
        env.ui.clear();
    });
    QCOMPARE(timesTold(f.env->ui), 1);
    f.newReceipt();
    EntryPage* p = f.page;
    p->header().student->setText("张三");
    p->header().className->setCurrentText("三(2)班");
    p->line(1).name->setText("钢琴");
    p->line(1).quantity->setText("1");
    p->line(1).price->setText("150");
    p->header().received->setText("150");
    QVERIFY(!FeebookApplication::guarded([p] { p->BitBtn3Click(); }));
    QCOMPARE(f.env->ui.errors(), QStringList{ReadOnlyFile});
    QCOMPARE(f.env->count("x_djb"), 0);
    readOnly.reset();
    f.stop();
}

// A writable file in a folder that cannot take its journal opens as usual and fails at the first
// write. (Such a folder cannot keep the settings either, so the login goes no further.)
void TestSharedFile::readOnlyFolderSaysSoAtStart() {
    TestEnv env;
    ReadOnlyPlace readOnly(env.folder());
    env.ui.clear();
    TFormdl login;
    QVERIFY(login.FormShow());
    QCOMPARE(timesTold(env.ui), 1);
    // The main window opens the connection anew: nothing more is said.
    dbhouse->connectDatabase();
    QCOMPARE(env.ui.shown.size(), 1);
    Query* qup = dbhouse->qup;
    qup->close();
    qup->clear();
    qup->add("insert into x_dwmcb(dwmc,bjmc) values('张三','一班')");
    try {
        qup->execSql();
        QFAIL("the write went through");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.message(), ReadOnlyFile);
    }
}

// Another copy holds the whole file for longer than a save waits, as a restore does: the start-up
// waits as a save does, says in the user's words why it cannot go on, and goes no further.
void TestSharedFile::startWhileAnotherCopyRestoresSaysSoAndEnds() {
    TestEnv env;
    const ShortLockWait shortWait;
    OtherCopy restoring(AppPaths::databaseFile());
    QCOMPARE(restoring.exec("begin exclusive"), QString());
    const QStringList fileInUse{QStringLiteral("数据文件正被另一个程序使用，请稍后再试。")};
    Formmain = new TFormmain();
    Formdl = new TFormdl(Formmain);
    QElapsedTimer took;
    took.start();
    QVERIFY(!Formmain->FormShow());
    QCOMPARE(env.ui.texts(), fileInUse);
    QVERIFY(CurrentOperator.isEmpty());
    // The login dialog on its own says the same.
    env.ui.clear();
    QVERIFY(!Formdl->FormShow());
    QCOMPARE(env.ui.texts(), fileInUse);
    // Both waited as long as the wait in force, the first on a connection of the login's own.
    QVERIFY2(took.elapsed() < Tdbhouse::BusyTimeoutMilliseconds, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(restoring.exec("rollback"), QString());
}

FEEBOOK_TEST_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
