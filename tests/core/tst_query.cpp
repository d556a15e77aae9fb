#include "ManyReceipts.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
constexpr int Rows = ManyReceipts;
} // namespace

class TestQuery : public TestCases {
    Q_OBJECT
private slots:
    // The count of a list longer than one read, whatever ends its statement, without reading it.
    void countOfALongList_data() {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("count");
        QTest::newRow("ordered") << " order by djh " << Rows;
        QTest::newRow("ordered two ways") << " order by bjmc desc, dwmc collate nocase asc" << Rows;
        QTest::newRow("limited") << " order by djh limit 1000" << 1000;
        QTest::newRow("limited from an offset") << " order by djh\n limit 500 offset 2700" << 300;
        QTest::newRow("ordering in a text") << " and dwmc<>' order by djh'" << Rows;
    }

    void countOfALongList() {
        QFETCH(QString, tail);
        QFETCH(int, count);
        DatabaseEnv env;
        addManyReceipts(env);
        Query* q = dbhouse->qdjcx;
        q->close();
        q->clear();
        q->add("select * from x_djb where djh like :djh ");
        q->add(tail);
        q->setParam("djh", "%");
        q->open();
        QCOMPARE(q->recordCount(), count);
        QVERIFY(q->fetchedCount() < count);
    }

    // Opened again without a close in between: names looked up while it had no fields (as a grid
    // does when told the list closed) find their columns in the new result.
    void namesLookedUpBetweenTwoOpens() {
        DatabaseEnv env;
        addManyReceipts(env);
        Query* q = dbhouse->qdjcx;
        const QString name = QStringLiteral("dwmc");
        int seenWhileClosed = 0;
        QObject::connect(q, &Query::closed, q, [&] { seenWhileClosed = q->fieldIndex(name); });
        q->close();
        q->setSql("select djh,dwmc from x_djb order by djh");
        q->open();
        q->open();
        QCOMPARE(seenWhileClosed, -1);
        QCOMPARE(q->fieldIndex(name), 1);
        QCOMPARE(q->valueAt(0, q->fieldIndex(name)).toString(), QString("学生1"));
        q->disconnect(q);
    }

    // A value reads back as the database gave it, whatever the way it is kept in between.
    void values_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("number");
        QTest::newRow("fraction") << "1.5"
                                  << "1.5" << int(QMetaType::Double) << 1.5;
        QTest::newRow("whole real") << "-7.0"
                                    << "-7" << int(QMetaType::Double) << -7.0;
        QTest::newRow("negative zero") << "-0.0"
                                       << "0" << int(QMetaType::Double) << 0.0;
        QTest::newRow("sum in 15 digits") << "0.1+0.2"
                                          << "0.3" << int(QMetaType::Double) << 0.1 + 0.2;
        QTest::newRow("large real") << "1e20"
                                    << "1E20" << int(QMetaType::Double) << 1e20;
        QTest::newRow("beyond whole doubles")
            << "12345678901234567.0"
            << "1.23456789012346E16" << int(QMetaType::Double) << 12345678901234567.0;
        QTest::newRow("integer") << "42"
                                 << "42" << int(QMetaType::LongLong) << 42.0;
        QTest::newRow("smallest integer")
            << "-9223372036854775808"
            << "-9223372036854775808" << int(QMetaType::LongLong) << -9223372036854775808.0;
        QTest::newRow("ASCII text") << "'abc'"
                                    << "abc" << int(QMetaType::QString) << -1.0;
        QTest::newRow("number as text") << "'12.5'"
                                        << "12.5" << int(QMetaType::QString) << 12.5;
        QTest::newRow("Latin-1 text") << "'café'"
                                      << "café" << int(QMetaType::QString) << -1.0;
        QTest::newRow("Chinese text") << "'张三丰'"
                                      << "张三丰" << int(QMetaType::QString) << -1.0;
        QTest::newRow("outside the BMP") << "'A😀'"
                                         << "A😀" << int(QMetaType::QString) << -1.0;
        // Bytes that are no UTF-8, and a character UTF-8 holds but SQLite will not hand out, read
        // as SQLite's own conversion has them.
        QTest::newRow("broken UTF-8") << "cast(x'41ff42' as text)" << QString::fromUtf16(u"A\uFFFDB")
                                      << int(QMetaType::QString) << -1.0;
        QTest::newRow("noncharacter") << QString::fromUtf16(u"'a\uFFFF'") << QString::fromUtf16(u"a\uFFFD")
                                      << int(QMetaType::QString) << -1.0;
        QTest::newRow("empty text") << "''"
                                    << "" << int(QMetaType::QString) << -1.0;
        QTest::newRow("null") << "null"
                              << "" << -1 << 0.0;
        QTest::newRow("bytes") << "x'4142'"
                               << "AB" << int(QMetaType::QByteArray) << -1.0;
    }

    void values() {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(double, number);
        DatabaseEnv env;
        Query* q = dbhouse->qcx;
        q->close();
        q->clear();
        // Twice, so that the second row's cells sit behind a first row of the same kind.
        q->add("select " + expression + " as v union all select " + expression + " as v");
        q->open();
        QCOMPARE(q->recordCount(), 2);
        q->next();
        QCOMPARE(q->asText("v"), text);
        QCOMPARE(q->textAt(1, 0), text);
        QCOMPARE(q->isNull("v"), type < 0);
        if (type >= 0) QCOMPARE(q->value("v").typeId(), type);
        if (number >= 0 || type == int(QMetaType::Double) || type == int(QMetaType::LongLong))
            QCOMPARE(q->asFloat("v"), number);
        QCOMPARE(Query::displayText(q->valueAt(1, 0)), text);
    }

    // One statement run in a loop with new parameters, also across a reconnection.
    void statementRunAgain() {
        DatabaseEnv env;
        Query* in = dbhouse->qin;
        auto insert = [in](const QString& name) {
            in->close();
            in->clear();
            in->add("insert into x_zyb(zymc) values( :zymc )");
            in->setParam("zymc", name);
            in->execSql();
        };
        insert("一");
        insert("二");
        dbhouse->disconnectDatabase();
        dbhouse->connectDatabase();
        insert("三");
        QCOMPARE(env.scalar("select group_concat(zymc,',') from x_zyb").toString(), QString("一,二,三"));
    }

    // Statements taken in turn by one query, more than it keeps prepared, one of them failing:
    // each runs as given with its own values, and none kept prepared holds the file from another
    // copy's write.
    void statementsTakenInTurn() {
        DatabaseEnv env;
        constexpr int Kinds = 20;
        QStringList counts;
        for (int i = 0; i < Kinds; ++i)
            counts << "select count(*) as expr1001 from x_zyb where zymc= :zymc " + QString(i, ' ');
        for (int round = 1; round <= 3; ++round)
            for (int i = 0; i < Kinds; ++i) {
                const QString name = QStringLiteral("摘要%1").arg(i);
                ExecQuery(dbhouse->qcx, "insert into x_zyb(zymc) values( :zymc )", {{"zymc", name}});
                QCOMPARE(CountOnQcx(counts[i], {{"zymc", name}}), round);
                QCOMPARE(CountOnQcx(counts[0], {{"zymc", name}}), round);
                QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                         OpenQuery(dbhouse->qcx, "select * from x_nosuchtable"));
            }

        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other copy");
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        other.setDatabaseName(dbhouse->databasePath());
        QVERIFY(other.open());
        {
            QSqlQuery write(other);
            QVERIFY2(write.exec("BEGIN IMMEDIATE"), qPrintable(write.lastError().text()));
            QVERIFY(write.exec("insert into x_zyb(zymc) values('另一台')"));
            QVERIFY2(other.commit(), qPrintable(other.lastError().text()));
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other copy");
        QCOMPARE(env.count("x_zyb"), Kinds * 3 + 1);
    }
};

FEEBOOK_CORE_TEST_MAIN(TestQuery)
#include "tst_query.moc"
