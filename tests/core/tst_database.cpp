/*
 * Tests the database layer against a fresh database that each test builds with DatabaseEnv. It
 * covers the schema and seeded rows, the indexes added on connect, binding named parameters and
 * reading typed values back, errors passed up from the driver, refusing files that are no
 * database, and waiting for a lock another connection holds. Tests reach the connection through
 * the global dbhouse and its named Query objects. These queries are reused by name, so a test
 * closes and clears one, or sets new SQL, before building its own statement.
 */
#include "DatabaseEnv.h"
#include "OtherCopyAtWork.h"
#include "ShortLockWait.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/QueryCalls.h"
#include "core/data/Schema.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

class TestDatabase : public TestCases {
    Q_OBJECT
private slots:
    void newDatabaseHoldsSchemaDictionaryAndAdministrator() {
        DatabaseEnv env;
        for (const QString& table : Schema::tableNames())
            QVERIFY2(env.count(table) >= 0, qPrintable(table));
        QCOMPARE(env.count("zgxxb"), 1);
        QCOMPARE(env.scalar("select py from zgxxb").toString(), QString("086"));
        QCOMPARE(env.scalar("select qxmc from zgxxb").toString(), QString("所有|"));
        QVERIFY(env.count("x_fzb", "bz='性别'") >= 2);
        QVERIFY(env.count("x_fzb", "bz='收款方式'") >= 1);
        // The stored password is a hash, never the password itself.
        const QString mm = env.scalar("select mm from zgxxb").toString();
        QVERIFY(!mm.isEmpty());
        // The hash must not carry the plain administrator password anywhere inside it, not merely
        // differ from it.
        QVERIFY(!mm.contains(DatabaseEnv::AdminPassword));
    }

    void connectingAddsIndexesAnOlderFileLacks() {
        DatabaseEnv env;
        // Dropping the two indexes makes the file look like an older one; connecting again on the
        // same file must create both again.
        env.exec("drop index ix_tkk_drq");
        env.exec("drop index ix_hkb_bz_djrq");
        dbhouse->connectDatabase();
        QCOMPARE(env.count("sqlite_master", "type='index' and name in ('ix_tkk_drq','ix_hkb_bz_djrq')"), 2);
    }

    void receiptLeftWithoutShfReadsNotAudited() {
        DatabaseEnv env;
        env.exec("insert into x_djb(djh, drq, hjje) values('20261213001', '2026-12-13', 100)");
        // The insert leaves shf out, so the 否 comes from the database itself and not from the
        // statement.
        QCOMPARE(env.scalar("select shf from x_djb").toString(), QString("否"));
    }

    void queryFollowsTheAccessRule() {
        DatabaseEnv env;
        Query* qin = dbhouse->qin;
        qin->close();
        qin->clear();
        qin->add("insert into x_hkb(zddh, qkdh, hkje, djrq, khmc)");
        qin->add("values(:zddh, :qkdh, :hkje, :djrq, :khmc)");
        qin->setParam("zddh", "HK26121300100001");
        qin->setParam("qkdh", "20261213001");
        qin->setParam("hkje", 150.5);
        qin->setParam("djrq", QDate(2026, 12, 13));
        qin->setParam("khmc", "Zhang San");
        qin->execSql();
        // sql() gives back the lines passed to add, joined by a newline and kept as written.
        QCOMPARE(qin->sql(), QString("insert into x_hkb(zddh, qkdh, hkje, djrq, khmc)\nvalues(:zddh, :qkdh, "
                                     ":hkje, :djrq, :khmc)"));

        Query* qcx = dbhouse->qcx;
        qcx->close();
        qcx->clear();
        // Text compares without regard to case; dates compare as whole days.
        qcx->add("select * from x_hkb where khmc= :khmc and djrq>= :rq0 and djrq<= :rq1 ");
        qcx->setParam("khmc", "ZHANG san");
        qcx->setParam("rq0", QDate(2026, 12, 13));
        qcx->setParam("rq1", QDate(2026, 12, 13));
        qcx->open();
        QCOMPARE(qcx->recordCount(), 1);
        QCOMPARE(qcx->asFloat("hkje"), 150.5);
        // asText prints the stored real as 150.5, with no trailing zeros.
        QCOMPARE(qcx->asText("hkje"), QString("150.5"));
        QCOMPARE(qcx->asDate("djrq"), QDate(2026, 12, 13));
        // recNo counts from 1, and stepping past the only row sets eof.
        QCOMPARE(qcx->recNo(), 1);
        qcx->next();
        QVERIFY(qcx->eof());
    }

    void sumAndMaxOverNoRows() {
        DatabaseEnv env;
        Query* qsum = dbhouse->qsum;
        qsum->close();
        qsum->clear();
        qsum->add("select sum(hkje) as expr1000, max(zddh) as expr1001 from x_hkb where qkdh= :qkdh ");
        qsum->setParam("qkdh", "none");
        qsum->open();
        // Over no rows, sum and max give null; asFloat reads that as 0.0 and asText as an empty
        // string.
        QCOMPARE(qsum->asFloat("expr1000"), 0.0);
        QCOMPARE(qsum->asText("expr1001"), QString());
    }

    void failingStatementRaisesTheDriversMessage() {
        DatabaseEnv env;
        Query* qup = dbhouse->qup;
        qup->setSql("update no_such_table set a=1");
        try {
            qup->execSql();
            // Reached only if execSql returns normally, so a statement that fails silently also
            // fails the test.
            QFAIL("no error");
        } catch (const DatabaseError& e) {
            QVERIFY(e.message().contains("no_such_table"));
        }
    }

    void locateIsCaseInsensitivePartialKey() {
        DatabaseEnv env;
        env.exec("insert into x_spb(gg, dj) values('English A', 10), ('Maths', 20)");
        Query* qcp = dbhouse->qcp;
        qcp->setSql("select * from x_spb order by iid ");
        qcp->open();
        // locate matches "ma" against the start of Maths whatever the case, and moves the current
        // record there, as the following asText shows.
        QVERIFY(qcp->locate("gg", "ma"));
        QCOMPARE(qcp->asText("gg"), QString("Maths"));
        QVERIFY(!qcp->locate("gg", "x"));
    }

    void connectRefusesMissingOrForeignFiles() {
        DatabaseEnv env(false);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, dbhouse->connectDatabase());
        // The failed connect leaves no file behind; the second half then writes plain text where
        // the database should be.
        QVERIFY(!QFile::exists(AppPaths::databaseFile())); // opening never creates an empty file
        QFile f(AppPaths::databaseFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database");
        f.close();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, dbhouse->connectDatabase());
        // After either refusal the connection stays closed.
        QVERIFY(!dbhouse->connected());
    }

    void closingTheConnectionClosesEveryQuery() {
        DatabaseEnv env;
        dbhouse->qzg->setSql("select * from zgxxb order by iid ");
        dbhouse->qzg->open();
        QVERIFY(dbhouse->qzg->active());
        dbhouse->disconnectDatabase();
        // Disconnecting deactivates queries still open on it, not just the connection.
        QVERIFY(!dbhouse->qzg->active());
    }

    // Another copy holds the write lock for longer than a moment: this copy's write waits for it,
    // its timers run meanwhile, and a statement one of them starts is refused rather than run
    // inside the wait (SQLite's wait is not re-entrant).
    void aWaitForALockRunsTimersButNoStatement() {
        DatabaseEnv env;
        OtherCopyAtWork other(dbhouse->databasePath(), OtherCopyAtWork::Saving, 2500);
        QVERIFY(other.startHolding());
        int ticks = 0;
        QStringList fromTimer;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] {
            // Only the first tick tries a statement; later ticks only count, so that ticks shows
            // the timer kept firing through the wait.
            if (ticks++ > 0) return;
            try {
                OpenQuery(dbhouse->qcx, "select count(*) as expr1001 from x_fzb");
                fromTimer << "ran";
            } catch (const DatabaseError& e) {
                fromTimer << e.message();
            }
        });
        timer.start(20);
        InTransaction([] { ExecQuery(dbhouse->qup, "insert into x_fzb(bz,nr) values('学期','本台')"); });
        timer.stop();
        // Five or more ticks of a 20 ms timer mean the event loop ran for about 100 ms while the
        // insert waited.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QCOMPARE(fromTimer, QStringList{FileInUseMessage});
        other.wait();
        QCOMPARE(other.failure(), QString());
        // Both rows are there, this copy's 本台 and the other copy's 另一台, so the waiting write went
        // through once the lock was freed.
        QCOMPARE(env.count("x_fzb", "nr in ('本台','另一台')"), 2);
    }

    void aShortenedWaitGivesUpSooner_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a list read") << "list";
        QTest::newRow("a write") << "write";
        QTest::newRow("the automatic backup") << "backup";
    }
    // Another copy holds the whole file until after the refusal: with the wait shortened, the
    // program's connection, open before, and the automatic backup's, opened after, give up after
    // that wait rather than 15 s, and refuse as they would have.
    void aShortenedWaitGivesUpSooner() {
        QFETCH(QString, what);
        DatabaseEnv env;
        sqlite3* other = nullptr;
        // A raw SQLite connection to the same file; begin exclusive makes it hold the lock that
        // the program's connection meets.
        sqlite3_open_v2(QFile::encodeName(dbhouse->databasePath()).constData(), &other, SQLITE_OPEN_READWRITE,
                        nullptr);
        // Closes the raw connection on every way out of the test, including a failed check's early
        // return.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(other, sqlite3_close);
        QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        QElapsedTimer took;
        {
            const ShortLockWait shortWait;
            took.start();
            if (what == "backup") {
                // The backup reports failure by returning false, not by throwing.
                QVERIFY(!DatabaseFiles::autoBackup(env.path("auto"), QDateTime::currentDateTime()));
            } else {
                try {
                    if (what == "list")
                        OpenQuery(dbhouse->qcx, "select * from x_fzb");
                    else
                        InTransaction([] {
                            ExecQuery(dbhouse->qup, "insert into x_fzb(bz,nr) values('学期','本台')");
                        });
                    QFAIL("the statement went through");
                } catch (const DatabaseError& e) {
                    QCOMPARE(e.message(), FileInUseMessage);
                }
            }
        }
        const qint64 waited = took.elapsed();
        // The wait must last at least the short wait and end well before the normal busy timeout.
        QVERIFY2(waited >= ShortLockWait::Milliseconds && waited < Tdbhouse::BusyTimeoutMilliseconds,
                 qPrintable(QString::number(waited)));
        QCOMPARE(LockWait::milliseconds(), Tdbhouse::BusyTimeoutMilliseconds);
        QCOMPARE(sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr), SQLITE_OK);
        // After the rollback no 本台 row exists, so the refused write left nothing behind.
        QCOMPARE(env.count("x_fzb", "nr='本台'"), 0);
    }
};

FEEBOOK_CORE_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
