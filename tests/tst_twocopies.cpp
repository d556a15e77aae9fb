// Two copies of the program on one file: a list left open must not keep the other copy from
// writing, and a save that meets the file locked says so and stores nothing.
#include "EntryPageFixture.h"
#include "TestMain.h"
#include "accounts/queries/ReceiptQueryPage.h"
#include "shell/core/data/Tdbhouse.h"
#include "shell/widgets/DbGrid.h"
#include "shell/widgets/FeebookApplication.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace {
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

class TestTwoCopies : public QObject {
    Q_OBJECT
    EntryPageFixture f;

    int storedRows() const {
        return f.env->count("x_djb") + f.env->count("x_djmxb") + f.env->count("x_hkb") +
               f.env->count("x_dwmcb");
    }
    bool saveReceipt() {
        EntryPage* p = f.page;
        p->Edit2->setText("张三");
        p->ComboBox17->setCurrentText("三(2)班");
        const EntryPage::ReceiptLine& l = p->line(1);
        l.name->setText("钢琴");
        l.quantity->setText("2");
        l.price->setText("150");
        p->Edit101->setText("300");
        return FeebookApplication::guarded([p] { p->BitBtn3Click(); });
    }

private slots:
    void initTestCase() { f.start(); }
    void cleanupTestCase() { f.stop(); }
    void init() {
        for (const char* table : {"x_djb", "x_djmxb", "x_hkb", "x_dwmcb", "x_spb"})
            f.env->exec(QString("delete from ") + table);
        f.w->pg1->setCurrentWidget(f.page);
        f.newReceipt();
        f.w->Memo2->setPlainText("所有\n");
    }

    // Copy A lists thousands of receipts and leaves the list as it is; copy B then writes.
    void listLeftOpenHoldsNoLock() {
        f.env->exec("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                    "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                    "select printf('20%09d',i),date('now','localtime'),'学生'||i,100,100,0 from n");
        ReceiptQueryPage* q = f.w->receiptQueryPage();
        f.w->pg1->setCurrentWidget(q);
        QVERIFY(FeebookApplication::guarded([q] { q->BitBtn12Click(); }));
        QCOMPARE(dbhouse->qdjcx->recordCount(), 3000);

        QTRY_VERIFY(!dbhouse->qdjcx->canFetchMore());
        OtherCopy other(dbhouse->databasePath());
        QCOMPARE(other.exec("insert into x_fzb(bz,nr) values('学期','2030春')"), QString());
        // The list still shows what it showed.
        QVERIFY(dbhouse->qdjcx->active());
        QCOMPARE(dbhouse->qdjcx->recordCount(), 3000);
        QCOMPARE(q->DBGrid1->model()->index(0, 2).data().toString(), QString("20000000001"));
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
        OtherCopy other(dbhouse->databasePath());
        if (writing)
            QCOMPARE(other.exec("begin immediate"), QString());
        else
            other.startReading();
        const QString number = f.page->Edit45->text();

        QVERIFY(!saveReceipt());
        QCOMPARE(f.env->ui.texts(), QStringList{FileInUse});
        QCOMPARE(f.env->ui.shown.first().kind, QString("error"));
        other.release();
        QCOMPARE(storedRows(), 0);
        // The receipt is still on the page, and saved once the file is free.
        QCOMPARE(f.page->Edit45->text(), number);
        f.env->ui.clear();
        QVERIFY(saveReceipt());
        QCOMPARE(f.env->count("x_djb", "djh='" + number + "'"), 1);
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + number + "'"), 1);
        QCOMPARE(f.env->count("x_djmxb", "djh='" + number + "'"), 1);
    }
};

FEEBOOK_TEST_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
