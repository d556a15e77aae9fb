// Two and three copies of the program on one file: a list left open must not keep the other copy
// from writing, a save waits for the others as long as a person would, with its window painting,
// and when the file stays locked it says so and stores nothing; receipts saved by several copies
// are all kept, each under a number of its own.
#include "EntryPageFixture.h"
#include "OtherCopyAtWork.h"
#include "ShortLockWait.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <memory>

namespace {
// The receipt number after the given one.
QString following(const QString& number) {
    return number.left(8) + QString::number(number.mid(8).toInt() + 1).rightJustified(3, '0');
}

const QString FileInUse = QStringLiteral("数据文件正被另一个程序使用，请稍后再试。");

// The other copy: a connection of its own on the same file that never waits for a lock, so any
// lock the program holds shows at once.
class OtherCopy {
public:
    explicit OtherCopy(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Name);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherCopy() {
        m_reading.reset();
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // Empty when the statement went through, else the engine's message.
    QString exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(Name));
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    // A list of its own read only in part: it holds a read lock until released.
    void startReading() {
        m_reading = std::make_unique<QSqlQuery>(QSqlDatabase::database(Name));
        m_reading->setForwardOnly(true);
        m_reading->exec("select * from sqlite_master");
        m_reading->next();
    }
    void release() {
        m_reading.reset();
        exec("rollback");
    }

private:
    static constexpr const char* Name = "other_copy";
    std::unique_ptr<QSqlQuery> m_reading;
};
} // namespace

class TestTwoCopies : public TestCases {
    Q_OBJECT
    EntryPageFixture f;

    int storedRows() const {
        return f.env->count("x_djb") + f.env->count("x_djmxb") + f.env->count("x_hkb") +
               f.env->count("x_dwmcb");
    }
    bool saveReceipt(const QString& student = "张三", const QString& received = "300") {
        EntryPage* p = f.page;
        p->header().student->setText(student);
        p->header().className->setCurrentText("三(2)班");
        const EntryPage::ReceiptLine& l = p->line(1);
        l.name->setText("钢琴");
        l.quantity->setText("2");
        l.price->setText("150");
        p->header().received->setText(received);
        return FeebookApplication::guarded([p] { p->BitBtn3Click(); });
    }

private slots:
    void initTestCase() { f.start(); }
    void cleanupTestCase() { f.stop(); }

protected:
    void beforeCase() override {
        for (const char* table : {"x_djb", "x_djmxb", "x_hkb", "x_dwmcb", "x_spb"})
            f.env->exec(QString("delete from ") + table);
        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(f.page);
        f.newReceipt();
        namedChild<QPlainTextEdit>(f.w, "Memo2")->setPlainText("所有\n");
    }

private slots:

    // Copy A lists thousands of receipts and leaves the list as it is; copy B then writes.
    void listLeftOpenHoldsNoLock() {
        f.env->exec("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                    "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                    "select printf('20%09d',i),date('now','localtime'),'学生'||i,100,100,0 from n");
        ReceiptQueryPage* q = f.w->receiptQueryPage();
        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(q);
        QVERIFY(FeebookApplication::guarded([q] { q->BitBtn12Click(); }));
        QCOMPARE(dbhouse->qdjcx->recordCount(), 3000);

        QTRY_VERIFY(!dbhouse->qdjcx->canFetchMore());
        OtherCopy other(dbhouse->databasePath());
        QCOMPARE(other.exec("insert into x_fzb(bz,nr) values('学期','2030春')"), QString());
        // The list still shows what it showed.
        QVERIFY(dbhouse->qdjcx->active());
        QCOMPARE(dbhouse->qdjcx->recordCount(), 3000);
        QCOMPARE(namedChild<DbGrid>(q, "DBGrid1")->model()->index(0, 2).data().toString(),
                 QString("20000000001"));
        f.env->exec("delete from x_fzb where nr='2030春'");
    }

    void saveMeetsLockedFile_data() {
        QTest::addColumn<bool>("writing");
        // The other copy writes: the save's first write waits for it.
        QTest::newRow("other copy writing") << true;
        // The other copy reads a list: the save's commit waits for it.
        QTest::newRow("other copy reading") << false;
    }
    void saveMeetsLockedFile() {
        QFETCH(bool, writing);
        const ShortLockWait shortWait;
        OtherCopy other(dbhouse->databasePath());
        if (writing)
            QCOMPARE(other.exec("begin immediate"), QString());
        else
            other.startReading();
        const QString number = f.page->header().number->text();

        QVERIFY(!saveReceipt());
        QCOMPARE(f.env->ui.texts(), QStringList{FileInUse});
        QCOMPARE(f.env->ui.shown.first().kind, QString("error"));
        other.release();
        QCOMPARE(storedRows(), 0);
        // The receipt is still on the page, and saved once the file is free.
        QCOMPARE(f.page->header().number->text(), number);
        f.env->ui.clear();
        QVERIFY(saveReceipt());
        QCOMPARE(f.env->count("x_djb", "djh='" + number + "'"), 1);
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + number + "'"), 1);
        QCOMPARE(f.env->count("x_djmxb", "djh='" + number + "'"), 1);
    }

    void saveWaitsForTheOtherCopy_data() {
        QTest::addColumn<bool>("ownListStillRead");
        QTest::addColumn<int>("work");
        QTest::addColumn<int>("holdMilliseconds");
        // This copy still reads a long list when the user saves while another copy saves: the save
        // waits for the other one as any save does, and the list keeps what it showed.
        QTest::newRow("own list still read, other copy saving")
            << true << int(OtherCopyAtWork::Saving) << 300;
        // Another copy reads a long list (a school's ten years): the save, its changes written,
        // waits for that list to be read to its end, then stores.
        QTest::newRow("other copy reading a long list") << false << int(OtherCopyAtWork::Reading) << 3000;
    }
    void saveWaitsForTheOtherCopy() {
        QFETCH(bool, ownListStillRead);
        QFETCH(int, work);
        QFETCH(int, holdMilliseconds);
        if (ownListStillRead) {
            f.env->exec("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
                        "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                        "select printf('20%09d',i),date('now','localtime'),'学生'||i,100,100,0 from n");
            ReceiptQueryPage* q = f.w->receiptQueryPage();
            QVERIFY(FeebookApplication::guarded([q] { q->BitBtn12Click(); }));
            QVERIFY(dbhouse->qdjcx->canFetchMore());
        }
        OtherCopyAtWork other(dbhouse->databasePath(), OtherCopyAtWork::Work(work), holdMilliseconds);
        QVERIFY(other.startHolding());
        const QString number = f.page->header().number->text();

        QVERIFY(saveReceipt());
        QCOMPARE(f.env->ui.texts(), QStringList());
        other.wait();
        QCOMPARE(other.failure(), QString());
        QCOMPARE(f.env->count("x_djb", "djh='" + number + "'"), 1);
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + number + "'"), 1);
        if (ownListStillRead) QCOMPARE(dbhouse->qdjcx->recordCount(), 20000);
        QCOMPARE(f.env->count("x_fzb", "nr='另一台'"), work == OtherCopyAtWork::Saving ? 1 : 0);
        f.env->exec("delete from x_fzb where nr='另一台'");
    }

    // Copy A reads a long list; copy B has its save written and waits for that list to end to
    // commit, holding off whoever comes next. This copy then saves a receipt or opens a list: it
    // waits for both, its window going on meanwhile, and nothing is refused.
    void thirdCopyWaitsForTheOtherTwo_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("a save") << true;
        QTest::newRow("a list opened") << false;
    }
    void thirdCopyWaitsForTheOtherTwo() {
        QFETCH(bool, save);
        f.env->exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                    "values('20000000001',date('now','localtime'),'甲',100,100,0)");
        OtherCopyAtWork listing(dbhouse->databasePath(), OtherCopyAtWork::Reading, 4000);
        QVERIFY(listing.startHolding());
        OtherCopyAtWork saving(dbhouse->databasePath(), OtherCopyAtWork::Saving, 0);
        QVERIFY(saving.startHolding());
        // Its commit under way: no new read may begin.
        OtherCopy probe(dbhouse->databasePath());
        QTRY_VERIFY(!probe.exec("select count(*) from x_djb").isEmpty());
        int beats = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&beats] { ++beats; });
        heartbeat.start(20);
        const QString number = f.page->header().number->text();

        if (save) {
            QVERIFY(saveReceipt());
        } else {
            ReceiptQueryPage* q = f.w->receiptQueryPage();
            QVERIFY(FeebookApplication::guarded([q] { q->BitBtn12Click(); }));
        }
        const int beatsWhileWaiting = beats;
        QCOMPARE(f.env->ui.texts(), QStringList());
        listing.wait();
        saving.wait();
        QCOMPARE(listing.failure(), QString());
        QCOMPARE(saving.failure(), QString());
        QCOMPARE(f.env->count("x_fzb", "nr='另一台'"), 1);
        if (save)
            QCOMPARE(f.env->count("x_djb", "djh='" + number + "'"), 1);
        else
            QCOMPARE(dbhouse->qdjcx->recordCount(), 1);
        // The window's timers ran while it waited.
        QVERIFY2(beatsWhileWaiting >= 5, qPrintable(QString::number(beatsWhileWaiting)));
        f.env->exec("delete from x_fzb where nr='另一台'");
    }

    // The shown number was taken, so the receipt is stored under the next one; while the box that
    // says so stands open, another copy takes the whole file for longer than anyone waits (a
    // restore, say). The receipt is stored: the user is told so with its number, not that the
    // save failed, and "新增" prepares the next receipt once the file is free.
    void storedReceiptSaysSoWhenTheNextCannotBePrepared() {
        const ShortLockWait shortWait;
        const QString shown = f.page->header().number->text();
        const QString next = following(shown);
        OtherCopy other(dbhouse->databasePath());
        QCOMPARE(other.exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) values('" + shown +
                            "',date('now','localtime'),'甲',300,300,0)"),
                 QString());
        QString restoring = "not begun";
        f.env->ui.whileNextMessageShows = [&] { restoring = other.exec("begin exclusive"); };

        QVERIFY(saveReceipt("乙", "500"));
        QCOMPARE(restoring, QString());
        QCOMPARE(f.env->ui.texts(),
                 (QStringList{
                     QString("单据号 %1 已被占用，本单据已保存为 %2。").arg(shown, next),
                     QString("单据已保存，单据号为 %1。\n准备新单据时出错：%2\n请稍后按“新增”开始新单据。")
                         .arg(next, FileInUse)}));
        QCOMPARE(f.env->ui.errors(), QStringList());
        // Nothing of the stored receipt is left on the page to be stored again.
        for (QLineEdit* field :
             {f.page->header().number, f.page->header().student, f.page->line(1).name, f.page->line(1).price})
            QCOMPARE(field->text(), QString());
        QVERIFY(f.page->header().received->text().isEmpty() || f.page->header().received->text() == "0");
        QCOMPARE(other.exec("rollback"), QString());
        QCOMPARE(f.env->count("x_djb", "djh='" + next + "' and dwmc='乙' and sskje=500"), 1);
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + next + "'"), 1);
        f.env->ui.clear();
        QVERIFY(FeebookApplication::guarded([this] { f.page->BitBtn1Click(); }));
        QCOMPARE(f.page->header().number->text(), following(next));
        QCOMPARE(f.env->ui.texts(), QStringList());
    }

    // Both copies showed the same number; the other one stored under it first.
    void numberTakenMeanwhile_data() {
        QTest::addColumn<bool>("header"); // false: only a later payment of a cleared receipt is left
        QTest::newRow("the other copy stored a receipt") << true;
        QTest::newRow("a payment outlived its cleared receipt") << false;
    }
    void numberTakenMeanwhile() {
        QFETCH(bool, header);
        const QString shown = f.page->header().number->text();
        const QString next = following(shown);
        {
            OtherCopy other(dbhouse->databasePath());
            if (header) {
                QCOMPARE(other.exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) values('" + shown +
                                    "',date('now','localtime'),'甲',300,300,0)"),
                         QString());
                QCOMPARE(
                    other.exec("insert into x_djmxb(djh,dwmc,gg,je) values('" + shown + "','甲','钢琴',300)"),
                    QString());
            }
            QCOMPARE(other.exec(QString("insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values('HK%1',"
                                        "'%2','%3','甲',300)")
                                    .arg(QDate::currentDate().toString("yyMMdd") + "00100001", shown,
                                         header ? "应收款" : "应收款补交")),
                     QString());
        }

        QVERIFY(saveReceipt("乙", "500"));
        QCOMPARE(f.env->ui.texts(),
                 QStringList{QString("单据号 %1 已被占用，本单据已保存为 %2。").arg(shown, next)});
        QCOMPARE(f.env->ui.shown.first().icon, MessageIcon::Information);
        // What the other copy stored is as it stored it.
        QCOMPARE(f.env->count("x_djb", "djh='" + shown + "' and dwmc='甲' and hjje=300"), header ? 1 : 0);
        QCOMPARE(f.env->count("x_djmxb", "djh='" + shown + "' and dwmc='甲'"), header ? 1 : 0);
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + shown + "' and khmc='甲' and hkje=300"), 1);
        // This receipt under the next number, with its own payment.
        QCOMPARE(f.env->count("x_djb", "djh='" + next + "' and dwmc='乙' and sskje=500"), 1);
        QCOMPARE(f.env->count("x_djmxb", "djh='" + next + "' and dwmc='乙'"), 1);
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + next + "' and khmc='乙' and hkje=500 and bz='应收款'"), 1);
        QCOMPARE(f.env->count("x_djb"), header ? 2 : 1);
        QCOMPARE(f.env->count("x_hkb"), 2);
        QCOMPARE(f.page->header().number->text(), following(next));
    }

    // Three copies save in turn, three rounds. Each copy's page shows the number it drew when it
    // was last cleared; the one page stands for each copy in turn.
    void threeCopiesSaveInTurn() {
        QStringList shown(3, f.page->header().number->text());
        int saved = 0;
        for (int round = 0; round < 3; ++round)
            for (int copy = 0; copy < 3; ++copy) {
                f.page->header().number->setText(shown[copy]);
                QVERIFY(saveReceipt(QString("学生%1").arg(saved), QString::number(100 + saved)));
                shown[copy] = f.page->header().number->text();
                ++saved;
            }
        QCOMPARE(f.env->count("x_djb"), saved);
        QCOMPARE(f.env->scalar("select count(distinct djh) from x_djb").toInt(), saved);
        QCOMPARE(f.env->count("x_djmxb"), saved);
        QCOMPARE(f.env->count("x_hkb"), saved);
        // Each receipt with its own student, line and payment.
        QCOMPARE(f.env
                     ->scalar("select count(*) from x_djb d join x_hkb h on h.qkdh=d.djh and h.khmc=d.dwmc "
                              "and h.hkje=d.sskje join x_djmxb m on m.djh=d.djh and m.dwmc=d.dwmc")
                     .toInt(),
                 saved);
    }
};

FEEBOOK_TEST_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
