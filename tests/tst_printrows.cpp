// Two copies of the program on one file, printing: the receipt, the make-up receipt and the refund
// voucher a copy prints, and the fee-item statistics it shows, are what that copy wrote, whatever
// the other copy prints meanwhile; printing neither waits for the other copy's save nor holds it up,
// and the file's own print tables are never written.
#include "DialogScript.h"
#include "MaintenanceScripts.h"
#include "PageSession.h"
#include "PdfText.h"
#include "QueryPageChecks.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "pages/accounts/receivables/ReceivablesPage.h"
#include "pages/accounts/receivables/TFormxzhk.h"
#include "pages/accounts/refunds/RefundPage.h"
#include "pages/accounts/refunds/TFormxzysk.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/receipts/EntryPage.h"
#include "reporting/Report.h"
#include "reporting/ReportPreview.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <sqlite3.h>

namespace {
// The other copy: a connection of its own on the file. It prints by writing the print tables under
// the names every statement uses, so its rows reach the file's own tables: whatever it does with
// them, this copy's prints must not change.
class OtherCopy {
public:
    explicit OtherCopy(int busyTimeout = 3000) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Name);
        db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout));
        db.setDatabaseName(dbhouse->databasePath());
        db.open();
    }
    ~OtherCopy() {
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // Empty when the statement went through, else the engine's message.
    QString exec(const QString& sql, const QVariantList& params = {}) const {
        QSqlQuery q(QSqlDatabase::database(Name));
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        return q.exec() ? QString() : q.lastError().text();
    }
    // The rows of a print table as "column/column", in the order written.
    QStringList rows(const QString& table, const QString& columns) const {
        QSqlQuery q(QSqlDatabase::database(Name));
        q.exec(
            QString("select %1 from %2 order by rowid").arg(QString(columns).replace(',', "||'/'||"), table));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int count(const QString& table) const {
        QSqlQuery q(QSqlDatabase::database(Name));
        return q.exec("select count(*) from " + table) && q.next() ? q.value(0).toInt() : -1;
    }
    void printReceipt(const QString& number, const QString& student, const QString& owed) {
        QCOMPARE(exec("delete from x_djbdy  "), QString());
        QCOMPARE(
            exec(
                "insert into x_djbdy(djh,dwmc,hjje,sskje,wfkje,bt) values(?,?,'100.00','实收金额:23.00',?,?)",
                {number, student, owed, AppGlobal->strbtr}),
            QString());
    }
    void printVoucher(const QString& student, double amount, const QString& capitals) {
        QCOMPARE(exec("delete from x_tkdyb  "), QString());
        QCOMPARE(exec("insert into x_tkdyb(bjmc,xm,bzsm,drq,jkfs,czy,djh,je,jedx) "
                      "values('九(9)班',?,'转学','2026-03-06','现金','007','TK26030600009',?,?)",
                      {student, amount, capitals}),
                 QString());
    }
    void fillStatistics() {
        QCOMPARE(exec("delete from x_xmtjb "), QString());
        QCOMPARE(exec("insert into x_xmtjb(gg,njmc,bjmc,rs,je) values('围棋','九年级','九(9)班',99,9999)"),
                 QString());
    }

private:
    static constexpr const char* Name = "other_copy";
};

// Runs `work` once, at the moment this copy's connection begins a statement that starts with
// `statement`: the other copy's print falls between two statements of this copy.
class Meanwhile {
public:
    Meanwhile(const QString& statement, std::function<void()> work)
        : m_statement(statement.simplified()), m_work(std::move(work)) {
        sqlite3_trace_v2(dbhouse->handle(), SQLITE_TRACE_STMT, &Meanwhile::started, this);
    }
    ~Meanwhile() { sqlite3_trace_v2(dbhouse->handle(), 0, nullptr, nullptr); }
    bool ran() const { return m_ran; }

private:
    static int started(unsigned, void* context, void*, void* text) {
        auto* self = static_cast<Meanwhile*>(context);
        if (!self->m_ran &&
            QString::fromUtf8(static_cast<const char*>(text)).simplified().startsWith(self->m_statement)) {
            self->m_ran = true;
            self->m_work();
        }
        return 0;
    }
    QString m_statement;
    std::function<void()> m_work;
    bool m_ran = false;
};

QString following(const QString& number) {
    return number.left(8) + QString::number(number.mid(8).toInt() + 1).rightJustified(3, '0');
}

// The pages a report shows, each as "number/student".
QStringList shownPages(const Report* report, const QString& student = "dwmc") {
    QStringList out;
    for (const auto& page : report->pages())
        out << page.value("djh") + "/" + page.value(student);
    return out;
}
} // namespace

class TestPrintRows : public TestCases {
    Q_OBJECT
    std::unique_ptr<PageSession> s;
    TestEnv* env = nullptr;

    // A receipt of 300 for the student, 100 received: 200 owed.
    void typeReceipt(const QString& student) {
        EntryPage* e = s->w->entryPage();
        e->header().student->setText(student);
        e->header().className->setCurrentText("三(2)班");
        e->line(1).name->setText("钢琴");
        e->line(1).quantity->setText("1");
        e->line(1).price->setText("300");
        e->header().received->setText("100");
    }
    // 打印并保存, the preview closed unprinted; returns the pages it showed.
    QStringList previewReceipt(const QString& student) {
        typeReceipt(student);
        QStringList shown;
        env->ui.dialogs.enqueue([&](QDialog* d) {
            shown = shownPages(qobject_cast<ReportPreview*>(d)->report());
            return int(QDialog::Rejected);
        });
        EntryPage* e = s->w->entryPage();
        FeebookApplication::guarded([e] { e->BitBtn2Click(); });
        return shown;
    }
    // 打印预览 of a refund of 150 in the refund dialog; `inPreview` runs in the preview.
    QStringList previewVoucher(const QString& student,
                               const std::function<void(ReportPreview*)>& inPreview = nullptr) {
        QStringList shown;
        queueDialog<TFormxzysk>(env->ui, [&](TFormxzysk* d) {
            namedChild<QLineEdit>(d, "Edit1")->setText(student);
            namedChild<QLineEdit>(d, "Edit2")->setText("三(2)班");
            namedChild<QLineEdit>(d, "Edit9")->setText("150");
            namedChild<QLineEdit>(d, "Edit8")->setText("退学");
            env->ui.dialogs.enqueue([&](QDialog* p) {
                auto* preview = qobject_cast<ReportPreview*>(p);
                shown = shownPages(preview->report(), "xm");
                if (inPreview) inPreview(preview);
                return int(QDialog::Rejected);
            });
            FeebookApplication::guarded([d] { d->BitBtn2Click(); });
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        RefundPage* page = s->w->refundPage();
        FeebookApplication::guarded([page] { page->BitBtn93Click(); });
        return shown;
    }
    // 统计 on the fee-item page over the last month; the groups shown as "item/heads/amount", then
    // the two totals.
    QStringList runStatistics() {
        ItemStatsPage* items = s->w->itemStatsPage();
        namedChild<QLineEdit>(items, "Edit116")->setText(DaysAgo(30));
        namedChild<QLineEdit>(items, "Edit117")->setText(DaysAgo(0));
        PressOnPage(*s, namedChild<QPushButton>(items, "BitBtn82"));
        QStringList shown = QueryRows(dbhouse->qxmtj, {"gg", "rs", "je"});
        return shown << namedChild<PanelStatusBar>(items, "sbxm")->panelText(1)
                     << namedChild<PanelStatusBar>(items, "sbxm")->panelText(3);
    }

protected:
    void beforeCase() override {
        s = std::make_unique<PageSession>(QString(), [](TestEnv& e) {
            e.copyReports();
            AddLines(e, {{"20240301001", DaysAgo(2), "张三", "钢琴", 1, 300, "三年级", "三(1)班"},
                         {"20240301002", DaysAgo(1), "李四", "舞蹈", 1, 200, "三年级", "三(1)班"}});
            e.exec("insert into x_dwmcb(dwmc,njmc,bjmc) values('张三','三年级','三(1)班')");
        });
        env = &s->env;
        AppGlobal->strdydx = "2";
        s->w->entryPage()->BitBtn1Click();
        env->ui.clear();
    }
    void afterCase() override {
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
        s.reset();
    }

private slots:

    // The other copy prints between this copy's fill and its read, then stores a receipt under the
    // number this preview shows and prints it between the preview and its Print: the receipt is
    // stored under the next number, and that number is printed over this copy's receipt.
    void receiptPrintsWhatThisCopyWrote() {
        OtherCopy other;
        EntryPage* e = s->w->entryPage();
        const QString shown = e->header().number->text();
        const QString stored = following(shown);
        const QString pdf = env->path("receipt.pdf");
        typeReceipt("C1_1");
        QStringList before, after;
        QString storedByOther = "not stored";
        env->ui.dialogs.enqueue([&](QDialog* d) {
            Report* report = qobject_cast<ReportPreview*>(d)->report();
            before = shownPages(report);
            storedByOther = other.exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                                       "values(?,date('now','localtime'),'C1_2',100,23,77)",
                                       {shown});
            other.printReceipt(shown, "C1_2", "77.00");
            env->ui.printDialogs.enqueue(printToPdf(pdf));
            FeebookApplication::guarded([d] { qobject_cast<ReportPreview*>(d)->PreviewPrint(); });
            after = shownPages(report);
            return int(QDialog::Rejected);
        });
        Meanwhile m("select * from  x_djbdy",
                    [&] { other.printReceipt(following(stored), "C1_3", "66.00"); });
        FeebookApplication::guarded([e] { e->BitBtn2Click(); });

        QVERIFY(m.ran());
        QCOMPARE(storedByOther, QString());
        QCOMPARE(before, QStringList{shown + "/C1_1"});
        QCOMPARE(after, QStringList{stored + "/C1_1"});
        QCOMPARE(env->ui.texts(),
                 QStringList{QString("单据号 %1 已被占用，本单据已保存为 %2。").arg(shown, stored)});
        QCOMPARE(env->count("x_djb", "djh='" + stored + "' and dwmc='C1_1' and wfkje=200"), 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("C1_1") && text.contains(stored) && text.contains("实收金额:100.00") &&
                     text.contains("200.00"),
                 qPrintable(text));
        QVERIFY2(!text.contains("C1_2") && !text.contains("C1_3") && !text.contains("77.00"),
                 qPrintable(text));
        // The file's table holds the other copy's row as it wrote it.
        QCOMPARE(other.rows("x_djbdy", "djh,dwmc,wfkje"), QStringList{shown + "/C1_2/77.00"});
    }

    // A repayment's make-up receipt; the other copy prints its own while the print dialog is open.
    void makeUpReceiptPrintsWhatThisCopyWrote() {
        OtherCopy other;
        EntryPage* e = s->w->entryPage();
        const QString number = e->header().number->text();
        typeReceipt("C1_1");
        QVERIFY(FeebookApplication::guarded([e] { e->BitBtn3Click(); }));
        s->open("TabSheet9");
        s->press("BitBtn51");
        QCOMPARE(dbhouse->qyscx->asText("djh"), number);
        env->ui.clear();

        const QString pdf = env->path("makeup.pdf");
        env->ui.printDialogs.enqueue([&](QPrinter* printer) {
            other.printReceipt(following(number), "C1_2", "77.00");
            return printToPdf(pdf)(printer);
        });
        queueDialog<TFormxzhk>(env->ui, [&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText("50");
            env->ui.answers.enqueue(true);
            FeebookApplication::guarded([d] { d->BitBtn2Click(); });
        });
        s->press("BitBtn54");

        QCOMPARE(env->ui.texts(), (QStringList{"您确定要保存还款吗？", "数据保存成功！"}));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("C1_1") && text.contains(number) && text.contains("补缴金额:50.00") &&
                     text.contains("150.00") && text.contains("补缴单"),
                 qPrintable(text));
        QVERIFY2(!text.contains("C1_2") && !text.contains("77.00"), qPrintable(text));
        QCOMPARE(other.rows("x_djbdy", "djh,dwmc"), QStringList{following(number) + "/C1_2"});
    }

    void voucherPrintsWhatThisCopyWrote() {
        OtherCopy other;
        const QString pdf = env->path("voucher.pdf");
        Meanwhile m("select * from x_tkdyb", [&] { other.printVoucher("C1_2", 70, "柒拾元整"); });
        const QStringList shown = previewVoucher("C1_1", [&](ReportPreview* preview) {
            other.printVoucher("C1_3", 60, "陆拾元整");
            env->ui.printDialogs.enqueue(printToPdf(pdf));
            FeebookApplication::guarded([preview] { preview->PreviewPrint(); });
        });
        QVERIFY(m.ran());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().endsWith("/C1_1"), qPrintable(shown.first()));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("C1_1") && text.contains("壹佰伍拾元整"), qPrintable(text));
        QVERIFY2(!text.contains("C1_2") && !text.contains("柒拾元整"), qPrintable(text));
        QCOMPARE(other.rows("x_tkdyb", "xm,jedx"), QStringList{"C1_3/陆拾元整"});
    }

    void statisticsShowWhatThisCopyCounted() {
        OtherCopy other;
        Meanwhile m("select sum(rs)", [&] { other.fillStatistics(); });
        QCOMPARE(runStatistics(), (QStringList{"舞蹈/1/200", "钢琴/1/300", "2", "500"}));
        QVERIFY(m.ran());
        QCOMPARE(other.rows("x_xmtjb", "gg,bjmc"), QStringList{"围棋/九(9)班"});
    }

    // The other copy holds the file's write lock with its save half done: this copy previews,
    // prints and counts at once, without a message, and leaves the file free for the other's commit.
    void printingNeedsNoWriteLock_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("receipt preview") << "receipt";
        QTest::newRow("voucher preview") << "voucher";
        QTest::newRow("statistics") << "statistics";
    }
    void printingNeedsNoWriteLock() {
        QFETCH(QString, action);
        OtherCopy other(0);
        QCOMPARE(other.exec("begin immediate"), QString());
        QCOMPARE(other.exec("insert into x_fzb(bz,nr) values('学期','2030春')"), QString());
        QElapsedTimer took;
        took.start();
        if (action == "receipt")
            QCOMPARE(previewReceipt("C1_1"),
                     QStringList{s->w->entryPage()->header().number->text() + "/C1_1"});
        if (action == "voucher") QCOMPARE(previewVoucher("C1_1").value(0).section('/', 1), QString("C1_1"));
        if (action == "statistics") QCOMPARE(runStatistics().size(), 4);
        QCOMPARE(env->ui.texts(), QStringList());
        QVERIFY2(took.elapsed() < Tdbhouse::BusyTimeoutMilliseconds,
                 qPrintable(QString::number(took.elapsed())));
        QCOMPARE(other.exec("commit"), QString());
        QCOMPARE(env->count("x_fzb", "nr='2030春'"), 1);
    }

    // A restore writes the file's pages under the open connection: the copy's own tables stay, and
    // what it prints afterwards still never reaches the file.
    void restoreKeepsTheCopysOwnTables() {
        QCOMPARE(previewVoucher("C1_1").value(0).section('/', 1), QString("C1_1"));
        runBackupDialog(*env, [](TFormxtbf* d) { press([d] { d->BitBtn1Click(); }); });
        const QString backup = env->path("backup/pkwDemo.mdb");
        QCOMPARE(scalarIn(backup, "select count(*) from x_tkdyb"), 0);
        env->ui.answers.enqueue(true);
        runBackupDialog(*env, [&](TFormxtbf* d) {
            namedChild<QRadioButton>(d, "rb3")->click();
            namedChild<QLineEdit>(d, "Edit2")->setText(backup);
            press([d] { d->BitBtn2Click(); });
        });
        QCOMPARE(env->ui.lastText(), QString("数据已经恢复!"));
        QCOMPARE(env->scalar("select xm from x_tkdyb").toString(), QString("C1_1"));

        QCOMPARE(previewReceipt("C1_4"), QStringList{s->w->entryPage()->header().number->text() + "/C1_4"});
        QCOMPARE(runStatistics(), (QStringList{"舞蹈/1/200", "钢琴/1/300", "2", "500"}));
        OtherCopy other;
        for (const char* table : {"x_djbdy", "x_tkdyb", "x_xmtjb"})
            QCOMPARE(other.count(table), 0);
    }
};

FEEBOOK_TEST_MAIN(TestPrintRows)
#include "tst_printrows.moc"
