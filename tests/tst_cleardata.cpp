/*
 * Checks the clear-data dialog opened through SettingsPage::SpeedButton1Click. The tests cover its
 * default range, what a confirmed clear takes out of x_djb, x_djmxb and x_hkb, the cases that
 * leave every table as it was, and a clear that runs while a long list is still being fetched and
 * another copy holds the database. Fixture starts the main window and seeds four receipts with
 * five payments around the range 2024-02-01 to 2024-02-29, plus one x_tkb row. runClearDialog runs
 * a script inside the open dialog and returns its result, and clearRange fills both dates and
 * presses BitBtn1. Answers go into env.ui.answers before the dialog asks, and the scripts that
 * compare messages clear env.ui first.
 */
#include "MaintenanceScripts.h"
#include "OtherCopyAtWork.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "frame/SettingsPage.h"
#include "frame/TFormmain.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "pages/backup/TFormqcsj.h"
#include "widgets/NamedChild.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

namespace {
// A receipt of the given day with one line and one payment, as the receipt save leaves them.
void addReceipt(TestEnv& env, const QString& djh, const QString& day, double total, double paid) {
    // wfkje is stored as total minus paid, so 300 with 200 paid gives 100; the clear test later
    // checks that these two stay 200/100.
    env.exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) values(?,?,'学生',?,?,?)",
             {djh, day, total, paid, total - paid});
    // The single line carries the whole total, so x_djmxb holds one row per receipt and its count
    // in the tests equals the receipt count.
    env.exec("insert into x_djmxb(djh,djrq,dwmc,gg,je) values(?,?,'学生','学费',?)", {djh, day, total});
}

// The clear picks payments by their own djrq date, not by their receipt, which is why each call
// here gives that date explicitly.
void addPayment(TestEnv& env, const QString& zddh, const QString& djh, const QString& day, double amount) {
    env.exec("insert into x_hkb(zddh,qkdh,hkje,djrq,zy) values(?,?,?,?,'应收款')", {zddh, djh, amount, day});
}

struct Fixture {
    TestEnv env;
    Fixture() {
        env.startMainWindow();
        // Before the range: a receipt whose repayment falls inside it.
        addReceipt(env, "20240110001", "2024-01-10", 300, 200);
        addPayment(env, "HK24011000100001", "20240110001", "2024-01-10", 100);
        // This repayment lies inside the range, so the clear takes it while its receipt, dated
        // 2024-01-10, stays.
        addPayment(env, "HK24020100100001", "20240110001", "2024-02-01", 100);
        // Inside the range, on both of its ends.
        addReceipt(env, "20240201001", "2024-02-01", 50, 50);
        addPayment(env, "HK24020100100002", "20240201001", "2024-02-01", 50);
        addReceipt(env, "20240229001", "2024-02-29", 80, 80);
        addPayment(env, "HK24022900100001", "20240229001", "2024-02-29", 80);
        // After it.
        addReceipt(env, "20240301001", "2024-03-01", 70, 70);
        addPayment(env, "HK24030100100001", "20240301001", "2024-03-01", 70);
        // An x_tkb row dated inside the range; the clear leaves x_tkb alone, so its count stays 1.
        env.exec("insert into x_tkb(djh,drq,je) values('TK24021500001','2024-02-15',10)");
    }
    // Returns column 0 of every row of sql as text, read through the connection named democnn, in
    // whatever order the query's own order by gives.
    QStringList rows(const QString& sql) const {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database("democnn"));
        q.exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// The clear-data dialog behind "清除缴费数据".
int runClearDialog(TestEnv& env, const std::function<void(TFormqcsj*)>& script) {
    // The script runs while the dialog is open; the int returned is compared with QDialog codes by
    // the tests.
    return runDialog(env, &SettingsPage::SpeedButton1Click, script);
}

void clearRange(TFormqcsj* d, const QString& from, const QString& to) {
    namedChild<QLineEdit>(d, "Edit1")->setText(from);
    namedChild<QLineEdit>(d, "Edit2")->setText(to);
    // The click runs inside FeebookApplication::guarded and its result is dropped, so a refusal or
    // a failed delete shows only through env.ui and the tables.
    FeebookApplication::guarded([d] { d->BitBtn1Click(); });
}
} // namespace

class TestClearData : public TestCases {
    Q_OBJECT
private slots:
    void opensOnTheLastThirtyDays();
    void clearsPaymentsLinesAndReceiptsOfTheRange();
    void nothingIsClearedWhen_data();
    void nothingIsClearedWhen();
    void clearsWhileAListIsReadAndAnotherCopySaves();
};

void TestClearData::opensOnTheLastThirtyDays() {
    TestEnv env;
    env.startMainWindow();
    runClearDialog(env, [](TFormqcsj* d) {
        QCOMPARE(d->windowTitle(), QString("清除数据"));
        // Edit1 starts 30 days before today and Edit2 on today, e.g. on 2024-03-31 they read
        // 2024-03-01 and 2024-03-31.
        QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(),
                 QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        QCOMPARE(namedChild<QLineEdit>(d, "Edit2")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(namedChild<QPushButton>(d, "BitBtn3")->isHidden() &&
                namedChild<QPushButton>(d, "BitBtn4")->isHidden());
        // Pressing BitBtn2 ends the script; the dialog's result is not checked in this test.
        namedChild<QPushButton>(d, "BitBtn2")->click();
    });
}

void TestClearData::clearsPaymentsLinesAndReceiptsOfTheRange() {
    Fixture f;
    // The one Yes for the confirmation question, queued before the dialog opens.
    f.env.ui.answers.enqueue(true);
    int progress = -1;
    const int result = runClearDialog(f.env, [&](TFormqcsj* d) {
        f.env.ui.clear();
        clearRange(d, "2024-02-01", "2024-02-29");
        // Read right after the click while the dialog object still exists: a finished clear leaves
        // pg1 at 100.
        progress = namedChild<QProgressBar>(d, "pg1")->value();
    });
    QCOMPARE(f.env.ui.texts(), (QStringList{"您确定要清除本日期段的数据吗？", "数据清除成功！"}));
    QCOMPARE(f.env.ui.shown[0].title, QString("询问"));
    // A successful clear closes the dialog as Accepted without the script doing so.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(progress, 100);
    // Only the receipts of 2024-02-01 and 2024-02-29 go, so both ends of the range count as inside
    // it.
    QCOMPARE(f.rows("select djh from x_djb order by djh"), (QStringList{"20240110001", "20240301001"}));
    QCOMPARE(f.rows("select djh from x_djmxb order by djh"), (QStringList{"20240110001", "20240301001"}));
    // Payments go by their own date: the one of 2024-02-01 for the older receipt goes too, and
    // those of 2024-01-10 and 2024-03-01 stay.
    QCOMPARE(f.rows("select zddh from x_hkb order by zddh"),
             (QStringList{"HK24011000100001", "HK24030100100001"}));
    // The older receipt keeps what it says was paid and owed, though one of its payments went.
    QCOMPARE(f.rows("select sskje || '/' || wfkje from x_djb where djh='20240110001'"),
             QStringList{"200.0/100.0"});
    // x_tkb is outside the clear, though its only row is dated 2024-02-15.
    QCOMPARE(f.env.count("x_tkb"), 1);
}

void TestClearData::nothingIsClearedWhen_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("lastTableLocked");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a date is empty") << ""
                                     << "2024-02-29" << true << false << "日期不能为空！";
    QTest::newRow("the question is answered No")
        << "2024-02-01"
        << "2024-02-29" << false << false << "您确定要清除本日期段的数据吗？";
    // An empty expected text matches any last message, so for this row the check is that the last
    // one shown is of kind error.
    QTest::newRow("a date is not a date") << "2024-02-01"
                                          << "2024-02-30" << true << false << "";
    // The trigger makes the x_djb delete abort with the text locked, which the last message shown
    // must contain.
    QTest::newRow("the last delete fails") << "2024-02-01"
                                           << "2024-02-29" << true << true << "locked";
}

void TestClearData::nothingIsClearedWhen() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, answer);
    QFETCH(bool, lastTableLocked);
    QFETCH(QString, shown);
    Fixture f;
    if (lastTableLocked)
        f.env.exec("create trigger keep before delete on x_djb begin select raise(abort, 'locked'); end");
    if (!from.isEmpty()) f.env.ui.answers.enqueue(answer); // an empty date is refused unasked
    const int result = runClearDialog(f.env, [&](TFormqcsj* d) {
        f.env.ui.clear();
        clearRange(d, from, to);
        // reject() sets the result to Rejected in every row, whatever the click did.
        d->reject();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!f.env.ui.texts().contains("数据清除成功！"));
    QVERIFY2(f.env.ui.lastText().contains(shown), qPrintable(f.env.ui.lastText()));
    if (shown.isEmpty() || lastTableLocked) QCOMPARE(f.env.ui.shown.last().kind, QString("error"));
    // The Fixture's own counts: four receipts, four lines and five payments.
    QCOMPARE(f.env.count("x_djb"), 4);
    QCOMPARE(f.env.count("x_djmxb"), 4);
    QCOMPARE(f.env.count("x_hkb"), 5);
}

// The receipt query still reads a long list of last year when the clearing starts, and another copy
// is saving: the clearing waits for that save, as any write does, and then clears.
void TestClearData::clearsWhileAListIsReadAndAnotherCopySaves() {
    Fixture f;
    // 20000 receipts of 2023-06-01 with djh 20230000001 to 20230020000, enough that the query
    // below still has rows left to fetch.
    f.env.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
               "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
               "select printf('2023%07d',i),'2023-06-01','学生'||i,100,100,0 from n");
    ReceiptQueryPage* list = Formmain->receiptQueryPage();
    namedChild<QLineEdit>(list, "Edit49")->setText("2023-01-01");
    namedChild<QLineEdit>(list, "Edit50")->setText("2023-12-31");
    // BitBtn12 runs the list query for 2023 into dbhouse->qdjcx, and canFetchMore shows part of it
    // is still unread when the clear begins.
    QVERIFY(FeebookApplication::guarded([list] { list->BitBtn12Click(); }));
    QVERIFY(dbhouse->qdjcx->canFetchMore());
    OtherCopyAtWork other(AppPaths::databaseFile(), OtherCopyAtWork::Saving, 300);
    // startHolding must succeed before the dialog opens, so the clear meets the other copy's save.
    QVERIFY(other.startHolding());
    f.env.ui.answers.enqueue(true);
    runClearDialog(f.env, [&](TFormqcsj* d) {
        f.env.ui.clear();
        clearRange(d, "2024-02-01", "2024-02-29");
    });
    QCOMPARE(f.env.ui.texts(), (QStringList{"您确定要清除本日期段的数据吗？", "数据清除成功！"}));
    // wait() lets the other copy finish; an empty failure() and its x_fzb row with nr='另一台' show
    // its save went through as well.
    other.wait();
    QCOMPARE(other.failure(), QString());
    QCOMPARE(f.env.count("x_fzb", "nr='另一台'"), 1);
    // Of the 2024 receipts only 20240110001 and 20240301001 remain; the 2023 rows are outside this
    // count.
    QCOMPARE(f.env.count("x_djb", "drq>='2024-01-01'"), 2);
    // x_hkb keeps the payments of 2024-01-10 and 2024-03-01, as in the plain clear.
    QCOMPARE(f.env.count("x_hkb"), 2);
    // The list shows what it showed.
    QCOMPARE(dbhouse->qdjcx->recordCount(), 20000);
}

FEEBOOK_TEST_MAIN(TestClearData)
#include "tst_cleardata.moc"
