/*
 * Tests the receivables page: the filtered list of receipts with what they owe and its totals, the
 * payments of the chosen receipt, the later-payment dialog with its make-up receipt print, payment
 * deletes and the two exports. Each case starts a PageSession with optional permissions, seeds
 * four receipts and two payments straight into the tables, opens the page and clears the recorded
 * messages. Dialog scripts, answers to questions, print dialogs and file names are queued on
 * env->ui before the action that asks for them, and afterCase requires every queue to be used up.
 * Most checks read the tables back, and several hold the receipt's stored amount received equal to
 * the sum of its payments.
 */
#include "Biff2.h"
#include "DialogScript.h"
#include "PageSession.h"
#include "PdfText.h"
#include "TestMain.h"
#include "Workbook.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "core/text/Numbers.h"
#include "pages/accounts/phrases/TFormdczyxx.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "pages/accounts/receivables/ReceivablesPage.h"
#include "pages/accounts/receivables/TFormxzhk.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace {
// Gives the date daysBack days before today in the yyyy-MM-dd form the seeds and date fields use;
// day(0) is today.
QString day(int daysBack) {
    return QDate::currentDate().addDays(-daysBack).toString("yyyy-MM-dd");
}

// A receipt as the receipt save stores it: every amount slot holds a number.
void addReceipt(TestEnv& env, const QString& djh, int daysBack, const QString& name, double total,
                double received, const QString& audited = "否") {
    // The column list and the value list grow in step, one value for each column in the same
    // order.
    QStringList columns{"djh", "drq",  "dwmc",  "jz",  "lxdh", "xxmc",  "njmc",  "bjmc", "skfs",
                        "zdr", "crkr", "crkbz", "gg1", "hjje", "sskje", "wfkje", "shf"};
    // wfkje is stored as total minus received, so a receipt of 150 with 200 received owes -50.
    QVariantList values{djh,      day(daysBack), name,     "家长",           "13800000000", "一中",
                        "一年级", "一班",        "现金",   "老王",           "老李",        "出库单",
                        "钢琴课", total,         received, total - received, audited};
    // Each of sl, dj and je gets eight slots. Slot 1 holds 1 for sl and the total for dj and je,
    // and every other slot holds 0; e.g. a total of 300 gives sl1=1, dj1=300, je1=300.
    for (const char* kind : {"sl", "dj", "je"})
        for (int k = 1; k <= 8; ++k) {
            columns << kind + QString::number(k);
            values << (k == 1 && QString(kind) != "sl" ? total : k == 1 ? 1.0 : 0.0);
        }
    for (int k = 1; k <= 6; ++k) {
        columns << "zk" + QString::number(k);
        values << 0.0;
    }
    columns << "hjsl"
            << "ewje";
    values << 0.0 << 0.0;
    // The placeholders are built from the column count: 17 named columns, 24 slots, 6 zk and 2
    // more make 49 question marks.
    env.exec(QString("insert into x_djb(%1) values(%2)")
                 .arg(columns.join(','), QStringList(columns.size(), "?").join(',')),
             values);
}

// Made out to the receipt's student, as the program writes a payment.
void addPayment(TestEnv& env, const QString& zddh, const QString& qkdh, double amount, const QString& kind) {
    // The operator is 086, the date ten days back and the method cash. qkdh is bound twice, once
    // as the column and once for the subquery that copies the receipt's student into khmc, which
    // stays null when no receipt has that number.
    env.exec("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,xxmc,njmc,bjmc,skfs) "
             "values(?,'',?,'',?,?,'086','',(select dwmc from x_djb where djh=?),?,'','','','现金')",
             {zddh, qkdh, amount, day(10), qkdh, kind});
}

// Reads the first row of a query on the program's connection into a map from field name to text.
// Null values become the marker <null> so they can be told from empty text. With no row the map is
// empty, and looking a name up in it yields an empty string.
QMap<QString, QString> firstRow(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    q.exec(sql);
    QMap<QString, QString> row;
    if (!q.next()) return row;
    for (int i = 0; i < q.record().count(); ++i)
        row.insert(q.record().fieldName(i), q.value(i).isNull() ? "<null>" : q.value(i).toString());
    return row;
}

// Builds HK, then today as yyMMdd, then 001, then the sequence padded to five digits, e.g. 1 gives
// 00001; the seeded payment numbers have the same shape.
QString paymentNumber(int sequence) {
    return "HK" + QDate::currentDate().toString("yyMMdd") + "001" +
           QString::number(sequence).rightJustified(5, '0');
}
} // namespace

// The receivables page: the list and its totals, payments, later payments with their make-up
// receipts, payment deletes and the two exports.
class TestReceivables : public TestCases {
    Q_OBJECT
    std::unique_ptr<PageSession> s;
    // page and env point into the session s: they are set by start and are valid only while that
    // session lives.
    ReceivablesPage* page = nullptr;
    TestEnv* env = nullptr;

    // The session of an operator; the page shown, its dates the last 60 days.
    void start(const QString& permissions = QString()) {
        // Replacing s destroys any earlier session together with its window and environment.
        s = std::make_unique<PageSession>(permissions);
        env = &s->env;
        // The make-up receipt prints read their layout from this environment; one case moves
        // report/st5.rmf away.
        env->copyReports();
        // Four receipts: 300 with 100 received (owing 200), 200 paid in full, 150 with 200
        // received (owing -50), and one from 100 days back owing 100, which lies outside the
        // 60-day range the page starts with.
        addReceipt(*env, "20240301001", 10, "张三", 300, 100);
        addReceipt(*env, "20240301002", 5, "李四", 200, 200);
        addReceipt(*env, "20240302001", 1, "张小三", 150, 200);
        addReceipt(*env, "20240105001", 100, "王五", 100, 0);
        // Only the first and third receipts have a payment, each equal to what that receipt holds
        // as received.
        addPayment(*env, "HK24030100100001", "20240301001", 100, "应收款");
        addPayment(*env, "HK24030200100001", "20240302001", 200, "应收款");
        s->open("TabSheet9");
        page = s->w->receivablesPage();
        // Clears what start-up showed, so each case sees only its own messages.
        env->ui.clear();
    }
    QStringList listed() const { return PageSession::column(namedChild<DbGrid>(page, "DBGrid10"), "djh"); }
    QStringList payments() const { return PageSession::column(namedChild<DbGrid>(page, "DBGrid13"), "zddh"); }
    // Panels 1, 3 and 5 hold the total, received and owed sums of the listed receipts; panel 0
    // holds the caption.
    QStringList totals() const {
        return {namedChild<PanelStatusBar>(page, "ssbb1")->panelText(1),
                namedChild<PanelStatusBar>(page, "ssbb1")->panelText(3),
                namedChild<PanelStatusBar>(page, "ssbb1")->panelText(5)};
    }

    // What the receipt holds as received, and the sum of its payments: after every road the same.
    double storedReceived(const QString& djh) const {
        return env->scalar("select sskje from x_djb where djh=?", {djh}).toDouble();
    }
    double sumOfPayments(const QString& djh) const {
        // coalesce turns no payments into 0, so a receipt whose payments were all deleted compares
        // as 0.
        return env->scalar("select coalesce(sum(hkje),0) from x_hkb where qkdh=?", {djh}).toDouble();
    }
    // A change of the receipt as the user makes it, without querying this page again: 单据查询
    // reloads it with 修改或重打印, its amount received is changed, 仅保存 stores it.
    bool changeReceived(const QString& djh, const QString& amount) {
        EntryPage* entry = s->w->entryPage();
        // && stops at a failed reload, so no amount is typed and nothing saved. guarded returns
        // false when the action did not run to its end.
        return reloadReceipt(djh) && FeebookApplication::guarded([&] {
                   entry->header().received->setText(amount);
                   entry->BitBtn3Click();
               });
    }
    // 单据查询's 修改或重打印 on one receipt.
    bool reloadReceipt(const QString& djh) {
        ReceiptQueryPage* query = s->w->receiptQueryPage();
        namedChild<QLineEdit>(query, "Edit47")->setText(djh);
        return FeebookApplication::guarded([&] {
            // The query runs first so that the reload acts on the row it found for djh.
            query->BitBtn12Click();
            query->BitBtn15Click();
        });
    }

    // Queues a script for the repayment dialog.
    void withDialog(std::function<void(TFormxzhk*)> script) { queueDialog<TFormxzhk>(env->ui, script); }
    // Saves the payment typed in the dialog, answering the question Yes; false when it did not end.
    bool save(TFormxzhk* d) {
        // The Yes answer is queued only while the payment is not yet stored. A press after the
        // payment was stored asks no question, and an answer left unused would fail afterCase.
        if (!d->paymentStored()) env->ui.answers.enqueue(true);
        return FeebookApplication::guarded([d] { d->BitBtn2Click(); });
    }

protected:
    void beforeCase() override {
        s.reset(); // a failed check in cleanup leaves the last one
    }
    void afterCase() override {
        // Every queued dialog, answer and print script must have been used, with no unexpected
        // message left, and Formxzhk must be null again.
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
        QVERIFY(env->ui.dialogs.isEmpty() && env->ui.answers.isEmpty() && env->ui.printDialogs.isEmpty());
        QVERIFY(!Formxzhk);
        s.reset();
    }

private slots:
    void filtersAndTotals_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QStringList>("sums");
        // Within 60 days: totals 300+200+150=650, received 100+200+200=500, owed 200+0-50=150; the
        // receipt of 100 days back is left out.
        QTest::newRow("all of the last 60 days")
            << "rrball"
            << ""
            << "" << true << QStringList{"20240301001", "20240301002", "20240302001"}
            << QStringList{"650", "500", "150"};
        // The paid list takes receipts owing 0 or less: 200 owing 0 and 150 owing -50, giving 350,
        // 400 and -50.
        QTest::newRow("paid includes overpaid")
            << "rrbyf"
            << ""
            << "" << true << QStringList{"20240301002", "20240302001"} << QStringList{"350", "400", "-50"};
        QTest::newRow("unpaid") << "rrbwf"
                                << ""
                                << "" << true << QStringList{"20240301001"}
                                << QStringList{"300", "100", "200"};
        // Clearing both dates drops the range, so the old receipt owing 100 joins the first one:
        // 400, 100, 300.
        QTest::newRow("unpaid, any date")
            << "rrbwf"
            << ""
            << "" << false << QStringList{"20240105001", "20240301001"} << QStringList{"400", "100", "300"};
        QTest::newRow("number prefix")
            << "rrball"
            << "20240302"
            << "" << true << QStringList{"20240302001"} << QStringList{"150", "200", "-50"};
        // The name matches anywhere in the student's name: both 张三 and 张小三 contain 三.
        QTest::newRow("part of the name")
            << "rrball"
            << ""
            << "三" << true << QStringList{"20240301001", "20240302001"} << QStringList{"450", "300", "150"};
        // With no match every sum shows 0.
        QTest::newRow("nothing") << "rrball"
                                 << ""
                                 << "赵" << true << QStringList{} << QStringList{"0", "0", "0"};
    }
    void filtersAndTotals() {
        QFETCH(QString, state);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(bool, dates);
        QFETCH(QStringList, receipts);
        QFETCH(QStringList, sums);
        start();
        // The range starts 60 days back and ends today.
        QCOMPARE(namedChild<QLineEdit>(page, "Edit105")->text(), day(60));
        QCOMPARE(namedChild<QLineEdit>(page, "Edit106")->text(), day(0));
        s->control<QRadioButton>(state)->setChecked(true);
        namedChild<QLineEdit>(page, "Edit103")->setText(number);
        namedChild<QLineEdit>(page, "Edit104")->setText(name);
        if (!dates) {
            namedChild<QLineEdit>(page, "Edit105")->clear();
            namedChild<QLineEdit>(page, "Edit106")->clear();
        }
        s->press("BitBtn51");
        QCOMPARE(listed(), receipts);
        QCOMPARE(totals(), sums);
        QCOMPARE(namedChild<PanelStatusBar>(page, "ssbb1")->panelText(0), QString("总应收金额"));
        // The totals query must be closed again once the panels are filled.
        QVERIFY(!dbhouse->qsum->active());
        // The payments of the first receipt listed, or none.
        QCOMPARE(payments(), receipts.value(0) == "20240301001"   ? QStringList{"HK24030100100001"}
                             : receipts.value(0) == "20240302001" ? QStringList{"HK24030200100001"}
                                                                  : QStringList{});
    }

    void aClickShowsTheReceiptsPayments() {
        start();
        // A second payment of 20 on the first receipt, so its list holds two rows.
        addPayment(*env, "HK24030300100002", "20240301001", 20, "应收款补交");
        s->press("BitBtn51");
        QCOMPARE(payments(), (QStringList{"HK24030100100001", "HK24030300100002"}));
        // Clicking the third row, 20240302001, lists its one payment and records it as the
        // selected receivable.
        PageSession::clickRow(namedChild<DbGrid>(page, "DBGrid10"), 2);
        QCOMPARE(payments(), QStringList{"HK24030200100001"});
        QCOMPARE(page->selectedIid(), 3);
        // Moving with the keyboard changes neither.
        namedChild<DbGrid>(page, "DBGrid10")->setFocus();
        // Up moves the list's current row from the third receipt to the second, 20240301002, yet
        // the payments and the selection keep the clicked receipt.
        QTest::keyClick(namedChild<DbGrid>(page, "DBGrid10"), Qt::Key_Up);
        QCOMPARE(dbhouse->qyscx->asText("djh"), QString("20240301002"));
        QCOMPARE(payments(), QStringList{"HK24030200100001"});
        QCOMPARE(page->selectedIid(), 3);
    }

    void queryNeedsItsPermission() {
        // This permission list lacks the one the query and the list export need, so both presses
        // are refused.
        start("修改删除|");
        QVERIFY(!FeebookApplication::guarded([this] { page->BitBtn51Click(); }));
        QVERIFY(!FeebookApplication::guarded([this] { page->BitBtn52Click(); }));
        QCOMPARE(env->ui.texts(), (QStringList{"您没有此权限！", "您没有此权限！"}));
        // The list was never opened.
        QVERIFY(!dbhouse->qyscx->active());
    }

    void aBadDateEndsTheQueryWithTheListClosed() {
        start();
        s->press("BitBtn51");
        // February has no 30th, so the date cannot be read.
        namedChild<QLineEdit>(page, "Edit105")->setText("2024-02-30");
        QVERIFY(!FeebookApplication::guarded([this] { page->BitBtn51Click(); }));
        QCOMPARE(env->ui.errors().size(), 1);
        // The list that the earlier press had filled is closed.
        QVERIFY(listed().isEmpty());
    }

    void withoutRowsTheButtonsDoNothing() {
        start();
        // No student matches 赵, so the list is empty.
        namedChild<QLineEdit>(page, "Edit104")->setText("赵");
        s->press("BitBtn51");
        // Dialog, delete and both exports must all do nothing, not even show a message.
        for (const char* b : {"BitBtn54", "BitBtn58", "BitBtn52", "BitBtn59"})
            s->press(b);
        QVERIFY(env->ui.shown.isEmpty());
    }

    void dialogOpensOnTheReceiptAtTheCursor() {
        start();
        // The receipt's phone is null: the dialog must show it as an empty field, the sixth one
        // read.
        env->exec("update x_djb set lxdh=null where djh='20240301001'");
        s->press("BitBtn51");
        QStringList fields;
        QString caption, method;
        QStringList methods;
        withDialog([&](TFormxzhk* d) {
            caption = d->windowTitle();
            for (QLineEdit* e : {namedChild<QLineEdit>(d, "Edit1"), namedChild<QLineEdit>(d, "Edit2"),
                                 namedChild<QLineEdit>(d, "Edit12"), namedChild<QLineEdit>(d, "Edit4"),
                                 namedChild<QLineEdit>(d, "Edit5"), namedChild<QLineEdit>(d, "Edit11"),
                                 namedChild<QLineEdit>(d, "Edit6"), namedChild<QLineEdit>(d, "Edit9"),
                                 namedChild<QLineEdit>(d, "Edit8"), namedChild<QLineEdit>(d, "Edit10")})
                fields << e->text();
            method = namedChild<QComboBox>(d, "ComboBox25")->currentText();
            for (int i = 0; i < namedChild<QComboBox>(d, "ComboBox25")->count(); ++i)
                methods << namedChild<QComboBox>(d, "ComboBox25")->itemText(i);
            // Only what an amount is typed with is taken.
            namedChild<QLineEdit>(d, "Edit9")->setFocus();
            // Letters and the comma are dropped while digits, the point and the minus sign are
            // kept, so 1a2,.5-x leaves 12.5-.
            QTest::keyClicks(namedChild<QLineEdit>(d, "Edit9"), "1a2,.5-x");
            fields << namedChild<QLineEdit>(d, "Edit9")->text();
            // BitBtn3 closes the dialog without saving, so the payment count stays 2.
            namedChild<QPushButton>(d, "BitBtn3")->click();
        });
        // The queued script runs when this press opens the dialog, which is why it is queued
        // first.
        s->press("BitBtn54");
        QCOMPARE(caption, QString("应收管理"));
        QCOMPARE(fields, (QStringList{"20240301001", "张三", "300", "200", "100", "", paymentNumber(1), "",
                                      "", day(0), "12.5-"}));
        QCOMPARE(method, QString("现金"));
        QCOMPARE(methods, (QStringList{"微信", "支付宝", "现金", "转账", "银行卡"}));
        QCOMPARE(env->count("x_hkb"), 2);
    }

    void saveRefusesBeforeStoringAnything_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("arrange");
        QTest::newRow("no amount") << "" << day(0) << true << "还款金额不能为空！"
                                   << "";
        QTest::newRow("answered No") << "50" << day(0) << false << "您确定要保存还款吗？"
                                     << "";
        // A minus between digits makes the amount unreadable.
        QTest::newRow("amount not a number") << "5-0" << day(0) << true << "error"
                                             << "";
        // Month 13 makes the date unreadable.
        QTest::newRow("date not a date") << "50"
                                         << "2024-13-01" << true << "error"
                                         << "";
        // A make-up receipt could never write it.
        QTest::newRow("amount beyond the capitals") << "1000000000" << day(0) << true << "无法写成大写金额"
                                                    << "";
        // The receipt is deleted after the list was read, so the dialog still opens on it.
        QTest::newRow("receipt no longer stored") << "50" << day(0) << true << "该单据已不存在！"
                                                  << "delete from x_djb where djh='20240301001'";
    }
    void saveRefusesBeforeStoringAnything() {
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(bool, answer);
        QFETCH(QString, shown);
        QFETCH(QString, arrange);
        start();
        s->press("BitBtn51");
        if (!arrange.isEmpty()) env->exec(arrange);
        withDialog([&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText(amount);
            namedChild<QLineEdit>(d, "Edit8")->setText("新摘要");
            namedChild<QLineEdit>(d, "Edit10")->setText(date);
            // Answers are queued only where the question is reached, since an unused answer would
            // fail afterCase.
            if (!amount.isEmpty()) env->ui.answers.enqueue(answer);
            FeebookApplication::guarded([d] { d->BitBtn2Click(); });
            QVERIFY(!d->paymentStored());
            namedChild<QPushButton>(d, "BitBtn3")->click();
        });
        s->press("BitBtn54");
        if (shown == "error")
            QCOMPARE(env->ui.errors().size(), 1);
        else if (shown.contains("大写"))
            QVERIFY(env->ui.errors().value(0).contains(shown));
        else
            QCOMPARE(env->ui.lastText(), shown);
        QCOMPARE(env->count("x_hkb"), 2);
        QCOMPARE(env->count("x_zyb"), 0);
        // No receipt 20240301001 holds a received amount other than 100: it is either unchanged or
        // gone, as in the last row.
        QCOMPARE(env->count("x_djb", "djh='20240301001' and sskje<>100"), 0);
    }

    // A later payment: its row, the receipt's new amounts, the phrase and the make-up receipt.
    void repaymentAndMakeUpReceipt_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("print");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("owed");
        QTest::addColumn<QString>("remainder");
        // The script sets the stored received amount to 130 before saving: 130+150=280 received
        // and 300-280=20 owed; 250 gives 380 and -80, and 0 leaves 130 and 170.
        QTest::newRow("part of what is owed") << "150" << true << 280.0 << 20.0 << "20.00";
        QTest::newRow("more than is owed") << "250" << true << 380.0 << -80.0 << "-80.00";
        QTest::newRow("zero") << "0" << true << 130.0 << 170.0 << "170.00";
        // Cancelling the print dialog stores the payment and moves the amounts just the same.
        QTest::newRow("print dialog cancelled") << "150" << false << 280.0 << 20.0 << "20.00";
    }
    void repaymentAndMakeUpReceipt() {
        QFETCH(QString, amount);
        QFETCH(bool, print);
        QFETCH(double, received);
        QFETCH(double, owed);
        QFETCH(QString, remainder);
        start();
        EntryPage* entry = s->w->entryPage();
        // An unsaved student on the entry page, later shown replaced by the loaded receipt.
        entry->header().student->setText("未保存的学生");
        s->press("BitBtn51");
        const QString pdf = env->path("makeup.pdf");
        QWidget* pageWhilePrinting = nullptr;
        QString loadedNumber;
        // Runs when the print dialog opens: it records the tab in front and the receipt number
        // loaded at that moment, then prints to a PDF or cancels.
        env->ui.printDialogs.enqueue([&](QPrinter* printer) {
            pageWhilePrinting = namedChild<QTabWidget>(s->w, "pg1")->currentWidget();
            loadedNumber = entry->header().number->text();
            return print ? printToPdf(pdf)(printer) : false;
        });
        int result = -1;
        withDialog([&](TFormxzhk* d) {
            // The receipt changed after the list was read: the payment moves what is stored now,
            // not the amounts the dialog shows.
            env->exec("update x_hkb set hkje=130 where zddh='HK24030100100001'");
            env->exec("update x_djb set sskje=130, wfkje=170 where djh='20240301001'");
            namedChild<QLineEdit>(d, "Edit9")->setText(amount);
            namedChild<QLineEdit>(d, "Edit8")->setText("分期还款");
            namedChild<QComboBox>(d, "ComboBox25")->setEditText("微信");
            namedChild<QLineEdit>(d, "Edit10")->setText("2026-04-09");
            QVERIFY(save(d));
            result = d->result();
        });
        s->press("BitBtn54");
        QCOMPARE(result, int(QDialog::Accepted));
        // Only the question and the success message are shown; the print dialog is not a message.
        QCOMPARE(env->ui.texts(), (QStringList{"您确定要保存还款吗？", "数据保存成功！"}));

        const auto payment = firstRow("select * from x_hkb where bz='应收款补交'");
        // No other payment was drawn today, so the new one takes sequence 1 and sddh stays empty.
        QCOMPARE(payment["zddh"], paymentNumber(1));
        QCOMPARE(payment["sddh"], QString());
        QCOMPARE(payment["qkdh"], QString("20240301001"));
        QCOMPARE(payment["zy"], QString("分期还款"));
        QCOMPARE(payment["hkje"].toDouble(), amount.toDouble());
        QCOMPARE(payment["djrq"], QString("2026-04-09"));
        QCOMPARE(payment["czy"], QString("086"));
        // Phone, student, school, grade and class come from the stored receipt as addReceipt wrote
        // them, not from the dialog.
        QCOMPARE(payment["lxdh"], QString("13800000000"));
        QCOMPARE(payment["khmc"], QString("张三"));
        QCOMPARE(payment["xxmc"] + payment["njmc"] + payment["bjmc"], QString("一中一年级一班"));
        QCOMPARE(payment["skfs"], QString("微信"));
        const auto receipt = firstRow("select sskje, wfkje from x_djb where djh='20240301001'");
        QCOMPARE(receipt["sskje"].toDouble(), received);
        QCOMPARE(receipt["wfkje"].toDouble(), owed);
        // The seeded payment was raised to 130 to match the receipt, so after the new payment both
        // sides still agree.
        QCOMPARE(storedReceived("20240301001"), sumOfPayments("20240301001"));
        // The typed summary is added once to the phrase table x_zyb.
        QCOMPARE(env->count("x_zyb", "zymc='分期还款'"), 1);

        // The make-up receipt: printed from the loaded receipt while the page stayed in front.
        QCOMPARE(pageWhilePrinting, static_cast<QWidget*>(page));
        QCOMPARE(loadedNumber, QString("20240301001"));
        const auto table = firstRow("select * from x_djbdy");
        QCOMPARE(table["bt"], AppGlobal->strbtr + " 补缴单");
        QCOMPARE(table["dwmc"], QString("张三"));
        // The paid amount is printed with two decimals, e.g. 150 gives 补缴金额:150.00.
        QCOMPARE(table["sskje"], "补缴金额:" + QString::number(amount.toDouble(), 'f', 2));
        QCOMPARE(table["wfkje"], remainder);
        // The year, month and day columns join to the typed payment date without separators.
        QCOMPARE(table["nf"] + table["yf"] + table["rr"], QString("20260409"));
        QCOMPARE(table["ewje"], QString("<null>"));
        QCOMPARE(table["skfs"], QString("<null>"));
        // The PDF exists only in the rows that printed.
        QCOMPARE(print, QFile::exists(pdf));
        if (print) QVERIFY(pdfText(pdf).contains("补缴单"));

        // Afterwards: the entry page holds a new receipt, the receipt query lists this receipt
        // alone, the payments list shows the new payment.
        QVERIFY(entry->header().student->text().isEmpty());
        QVERIFY(entry->header().number->text() != "20240301001");
        QCOMPARE(dbhouse->qdjcx->recordCount(), 1);
        QCOMPARE(dbhouse->qdjcx->asText("djh"), QString("20240301001"));
        QCOMPARE(payments(), (QStringList{"HK24030100100001", paymentNumber(1)}));
        QCOMPARE(env->count("x_djb"), 4); // printed, not saved
    }

    // The payment number is drawn as the payment is stored: a payment another copy of the program
    // stored under the number shown stays as it is, this one takes the next free number; when the
    // day's numbers have run out nothing is stored.
    void paymentNumberDrawnWhenStored_data() {
        QTest::addColumn<int>("takenMeanwhile");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        // Another copy stores sequence 1 while the dialog shows it, so this payment takes 2 and
        // the message names both numbers.
        QTest::newRow("taken meanwhile") << 1 << paymentNumber(2)
                                         << QStringList{"您确定要保存还款吗？",
                                                        QString("收款单号 %1 已被占用，本次收款已保存为 %2。")
                                                            .arg(paymentNumber(1), paymentNumber(2)),
                                                        "数据保存成功！"};
        // Sequence 99999 is the largest five digits hold, so once it is taken no number is left
        // for the day.
        QTest::newRow("day used up") << 99999 << QString()
                                     << QStringList{"您确定要保存还款吗？",
                                                    "今天的收款单号已用完（每天最多99999笔），不能再收款！"};
    }
    void paymentNumberDrawnWhenStored() {
        QFETCH(int, takenMeanwhile);
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        start();
        s->press("BitBtn51");
        // A print dialog follows only when the payment is stored.
        if (!stored.isEmpty()) env->ui.printDialogs.enqueue(cancelPrint());
        withDialog([&](TFormxzhk* d) {
            QCOMPARE(namedChild<QLineEdit>(d, "Edit6")->text(), paymentNumber(1));
            // The competing payment is on the other receipt, so it leaves the amounts of the
            // receipt being paid alone.
            addPayment(*env, paymentNumber(takenMeanwhile), "20240302001", 70, "应收款补交");
            namedChild<QLineEdit>(d, "Edit9")->setText("50");
            // When save ends the dialog is done; otherwise it must have stored nothing and is
            // closed by hand.
            if (save(d)) return;
            QVERIFY(!d->paymentStored());
            namedChild<QPushButton>(d, "BitBtn3")->click();
        });
        s->press("BitBtn54");
        QCOMPARE(env->ui.texts(), shown);
        // The competing payment keeps its number, receipt and 70.
        QCOMPARE(env->count("x_hkb", QString("zddh='%1' and qkdh='20240302001' and hkje=70")
                                         .arg(paymentNumber(takenMeanwhile))),
                 1);
        if (stored.isEmpty()) {
            QCOMPARE(env->count("x_hkb", "qkdh='20240301001'"), 1);
            // The day is used up: the receipt keeps its one payment and 100 received.
            QCOMPARE(storedReceived("20240301001"), 100.0);
        } else {
            QCOMPARE(env->count("x_hkb", QString("zddh='%1' and qkdh='20240301001' and hkje=50").arg(stored)),
                     1);
            QCOMPARE(payments(), (QStringList{"HK24030100100001", stored}));
            // 100 received before plus the 50 just paid gives 150.
            QCOMPARE(storedReceived("20240301001"), 150.0);
        }
    }

    // A receipt paid in full owes exactly 0 and leaves the unpaid list; deleting the payment
    // gives back exactly what it paid.
    void amountsStayToTheCent() {
        start();
        // Owed as an earlier save stored it, 1000.2 - 500 with its binary rest.
        addReceipt(*env, "20240303001", 2, "赵六", 1000.2, 500);
        addPayment(*env, "HK24030300100001", "20240303001", 500, "应收款");
        namedChild<QLineEdit>(page, "Edit104")->setText("赵六");
        namedChild<QRadioButton>(page, "rrbwf")->setChecked(true);
        s->press("BitBtn51");
        QCOMPARE(listed(), QStringList{"20240303001"});
        env->ui.printDialogs.enqueue(cancelPrint());
        withDialog([&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText("500.2");
            // 500.2 is exactly what the receipt owes.
            QVERIFY(save(d));
        });
        s->press("BitBtn54");
        auto amounts = [this] { return firstRow("select sskje, wfkje from x_djb where djh='20240303001'"); };
        // The receipt owes exactly 0, shown as 0 rather than a tiny rest.
        QCOMPARE(amounts()["wfkje"], QString("0"));
        // The check uses == rather than QCOMPARE, whose comparison of doubles is fuzzy, so any
        // leftover rest would fail it.
        QVERIFY(amounts()["sskje"].toDouble() == 1000.2);
        s->press("BitBtn51");
        // With nothing owed the receipt leaves the unpaid list.
        QVERIFY(listed().isEmpty());
        namedChild<QRadioButton>(page, "rrball")->setChecked(true);
        s->press("BitBtn51");
        QCOMPARE(PageSession::column(namedChild<DbGrid>(page, "DBGrid10"), "wfkje"), QStringList{"0"});
        QCOMPARE(totals(), (QStringList{"1000.2", "1000.2", "0"}));

        // Row 1 of the payments is the 500.2 just stored, after the seeded 500.
        dbhouse->qhkmxcx->seek(1);
        env->ui.answers.enqueue(true);
        s->press("BitBtn58");
        QVERIFY(amounts()["wfkje"].toDouble() == 500.2);
        // Deleting it gives back exactly 500.2 owed and 500 received.
        QVERIFY(amounts()["sskje"].toDouble() == 500.0);
    }

    // Amounts show to the cent on the page and in the dialog, whatever rest an earlier save left
    // in them; a payment typed with a half cent is stored, moved and printed to the cent.
    void repaymentsToTheCent() {
        start();
        addReceipt(*env, "20240303001", 2, "赵六", 6.44, 6.01); // owes 6.44 - 6.01 with its binary rest
        addPayment(*env, "HK24030300100001", "20240303001", 6.01, "应收款");
        namedChild<QLineEdit>(page, "Edit104")->setText("赵六");
        s->press("BitBtn51");
        // Shown to the cent: 6.44 total, 6.01 received and 0.43 owed, whatever rest the stored
        // owed amount carries.
        QCOMPARE(totals(), (QStringList{"6.44", "6.01", "0.43"}));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(page, "DBGrid10"), "wfkje"), QStringList{"0.43"});
        env->ui.printDialogs.enqueue(cancelPrint());
        withDialog([&](TFormxzhk* d) {
            QCOMPARE((QStringList{namedChild<QLineEdit>(d, "Edit12")->text(),
                                  namedChild<QLineEdit>(d, "Edit4")->text(),
                                  namedChild<QLineEdit>(d, "Edit5")->text()}),
                     (QStringList{"6.44", "0.43", "6.01"}));
            // Half a cent, which the checks below expect to be stored and moved as 0.01.
            namedChild<QLineEdit>(d, "Edit9")->setText("0.005");
            QVERIFY(save(d));
        });
        s->press("BitBtn54");
        QCOMPARE(env->scalar("select hkje from x_hkb where bz='应收款补交'").toDouble(), 0.01);
        const auto receipt = firstRow("select sskje, wfkje from x_djb where djh='20240303001'");
        // 6.01+0.01 gives 6.02 received and 6.44-6.02 gives 0.42 owed.
        QCOMPARE(receipt["sskje"].toDouble(), 6.02);
        QCOMPARE(receipt["wfkje"].toDouble(), 0.42);
        // The sum of 6.01 and 0.01 is rounded to cents before it is compared with the stored
        // amount.
        QCOMPARE(storedReceived("20240303001"), RoundToCents(sumOfPayments("20240303001")));
        const auto table = firstRow("select * from x_djbdy");
        QCOMPARE(table["sskje"], QString("补缴金额:0.01"));
        QCOMPARE(table["wfkje"], QString("0.42"));
    }

    // The make-up receipt refused: the payment stays stored once, the dialog stays open.
    void refusedMakeUpReceipt_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("audited");
        QTest::addColumn<QString>("refusal");
        // These permissions allow storing the payment but lack 修改删除, which the make-up receipt
        // needs.
        QTest::newRow("without 修改删除") << "应收款|单据录入保存|"
                                          << "否"
                                          << "您没有此权限！";
        // Only the receipt's audit mark differs here: 是 refuses the make-up receipt.
        QTest::newRow("audited receipt") << QString() << "是"
                                         << "此记录已审核，不能执行此操作！";
    }
    void refusedMakeUpReceipt() {
        QFETCH(QString, permissions);
        QFETCH(QString, audited);
        QFETCH(QString, refusal);
        start(permissions);
        env->exec("update x_djb set shf=? where djh='20240301001'", {audited});
        s->press("BitBtn51");
        QStringList lastShown;
        bool stayedOpen = false;
        withDialog([&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText("50");
            // The first press stores the payment and is refused at the make-up receipt. The second
            // press only tries the receipt again, so it is refused again without asking the
            // question.
            for (int press = 0; press < 2; ++press) {
                QVERIFY(!save(d));
                lastShown << env->ui.lastText();
            }
            // A result of 0 means the dialog was not accepted; the amount field turns read-only
            // once the payment is stored.
            stayedOpen =
                d->result() == 0 && d->paymentStored() && namedChild<QLineEdit>(d, "Edit9")->isReadOnly();
            namedChild<QPushButton>(d, "BitBtn3")->click();
        });
        s->press("BitBtn54");
        QCOMPARE(lastShown, (QStringList{refusal, refusal}));
        QCOMPARE(env->ui.texts().count("您确定要保存还款吗？"), 1);
        QVERIFY(stayedOpen);
        QCOMPARE(env->count("x_hkb", "qkdh='20240301001'"), 2);
        // 300-100-50 leaves 150 owed.
        QCOMPARE(firstRow("select wfkje from x_djb where djh='20240301001'")["wfkje"].toDouble(), 150.0);
        QCOMPARE(env->count("x_djbdy"), 0);
        // The payment is stored, and after 返回 both lists show it.
        QCOMPARE(payments(), (QStringList{"HK24030100100001", paymentNumber(1)}));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(page, "DBGrid10"), "wfkje").value(0), QString("150"));
    }

    // A make-up receipt that cannot be made after the receipt was loaded ends the road: the receipt
    // stays on the entry page, the dialog stays open without a word of success, and the next
    // press prints the stored payment without storing it again.
    void failedPrintIsPrintedAgainNotStoredAgain_data() {
        QTest::addColumn<QString>("failure"); // "template", else where the print dialog prints to
        QTest::addColumn<QString>("message");
        // The layout file is moved away before the press.
        QTest::newRow("template missing") << "template"
                                          << "st5.rmf";
        // No new file can be created under /proc, so the printer cannot be opened.
        QTest::newRow("printer cannot be opened") << "/proc/feebook-makeup.pdf"
                                                  << "打印失败：";
        // The target is the report folder itself, not a file.
        QTest::newRow("no file to print to") << "folder"
                                             << "请选择打印机";
    }
    void failedPrintIsPrintedAgainNotStoredAgain() {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        start();
        const QString layout = env->path("report/st5.rmf");
        AppGlobal->strdydx = "1";
        if (failure == "template")
            QFile::rename(layout, layout + ".away");
        else
            env->ui.printDialogs.enqueue(printToPdf(failure == "folder" ? env->path("report") : failure));
        s->press("BitBtn51");
        QStringList shownAfterFailure;
        bool loadedAfterFailure = false, openAfterFailure = false;
        QStringList paymentsAfterFailure;
        withDialog([&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText("80");
            // The first press stores the payment but fails at the print, so it does not end.
            QVERIFY(!save(d));
            shownAfterFailure = env->ui.texts();
            loadedAfterFailure = s->w->entryPage()->header().number->text() == "20240301001";
            paymentsAfterFailure = payments();
            openAfterFailure = d->result() == 0;
            // The layout is put back before the second press, which prints the stored payment.
            if (failure == "template") QFile::rename(layout + ".away", layout);
            env->ui.printDialogs.enqueue(printToPdf(env->path("again.pdf")));
            QVERIFY(save(d));
        });
        s->press("BitBtn54");
        QCOMPARE(shownAfterFailure.size(), 2);
        QCOMPARE(shownAfterFailure[0], QString("您确定要保存还款吗？"));
        QVERIFY2(shownAfterFailure[1].contains(message), qPrintable(shownAfterFailure[1]));
        QVERIFY(loadedAfterFailure);
        QVERIFY(openAfterFailure);
        // The payment is stored whatever the print did: the list shows it at once.
        QCOMPARE(paymentsAfterFailure, (QStringList{"HK24030100100001", paymentNumber(1)}));
        QCOMPARE(env->ui.lastText(), QString("数据保存成功！"));
        QCOMPARE(env->count("x_hkb", "qkdh='20240301001'"), 2);
        // 300-100-80 leaves 120 owed, with the payment stored once.
        QCOMPARE(firstRow("select wfkje from x_djb where djh='20240301001'")["wfkje"].toDouble(), 120.0);
        QCOMPARE(storedReceived("20240301001"), sumOfPayments("20240301001"));
        QVERIFY(pdfText(env->path("again.pdf")).contains("补缴单"));
    }

    // When the list's receipt is no longer stored the reload ends silently, and with it the make-up
    // road: nothing is printed and the entry page keeps what it held.
    void makeUpReceiptStopsWhenTheReceiptIsGone() {
        start();
        EntryPage* entry = s->w->entryPage();
        s->press("BitBtn51");
        env->exec("delete from x_djb where djh='20240301001'"); // cleared since the list was read
        entry->header().student->setText("半个学生");
        const QString drawn = entry->header().number->text();
        // Called outside guarded so that the SilentAbort it throws can be checked.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, page->BitBtn60Click());
        QVERIFY(env->ui.shown.isEmpty());
        QCOMPARE(entry->header().student->text(), QString("半个学生"));
        // No new receipt number is drawn either.
        QCOMPARE(entry->header().number->text(), drawn);
        QCOMPARE(env->count("x_djbdy"), 0);
    }

    // A payment deleted or added after its receipt was changed, with the lists as they were read:
    // the stored amounts move, so the receipt's amount received stays the sum of its payments.
    void paymentsAfterTheReceiptChanged_data() {
        QTest::addColumn<bool>("repay");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("owed");
        // Deleting the payment the change raised to 250 takes the whole 250 off, leaving 0
        // received and 300 owed.
        QTest::newRow("the changed payment deleted") << false << 0.0 << 300.0;
        // A later 50 on top of the stored 250 makes 300 received and nothing owed.
        QTest::newRow("a later payment") << true << 300.0 << 0.0;
    }
    void paymentsAfterTheReceiptChanged() {
        QFETCH(bool, repay);
        QFETCH(double, received);
        QFETCH(double, owed);
        start();
        s->press("BitBtn51");
        // The change to 250 moves the receipt's own payment with it, so received and payments
        // agree before either road.
        QVERIFY(changeReceived("20240301001", "250"));
        QCOMPARE(storedReceived("20240301001"), 250.0);
        if (repay) {
            env->ui.printDialogs.enqueue(cancelPrint());
            withDialog([&](TFormxzhk* d) {
                namedChild<QLineEdit>(d, "Edit9")->setText("50"); // the dialog shows 200 owed
                QVERIFY(save(d));
            });
            s->press("BitBtn54");
            // The make-up receipt prints what is owed as stored after the payment.
            QCOMPARE(firstRow("select wfkje from x_djbdy")["wfkje"], QString("0.00"));
        } else {
            env->ui.answers.enqueue(true);
            s->press("BitBtn58"); // the list still shows the payment as 100
            QCOMPARE(env->count("x_hkb", "qkdh='20240301001'"), 0);
        }
        const auto receipt = firstRow("select sskje, wfkje from x_djb where djh='20240301001'");
        QCOMPARE(receipt["sskje"].toDouble(), received);
        QCOMPARE(receipt["wfkje"].toDouble(), owed);
        QCOMPARE(storedReceived("20240301001"), sumOfPayments("20240301001"));
    }

    // A receipt of 300 with 100 received and a later payment of 50, its first payment deleted or
    // not, reloaded through 单据查询: the page and its paper show all that was received and what
    // is owed as stored. What is typed there is again all that was received: the first payment
    // takes the difference (or is added), the later payment, printed on its make-up receipt,
    // stays; less than it is refused. Reloaded once more, the receipt shows what was typed.
    void reloadedReceiptShowsAllReceived_data() {
        QTest::addColumn<bool>("firstDeleted");
        QTest::addColumn<QString>("typed"); // "全收": the button
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("first"); // the first payment afterwards; -1: none
        QTest::addColumn<double>("received");
        // After the later 50 the receipt holds 150 received. Typing 150 leaves the first payment
        // at 100, 全收 fills 300 and raises it to 250, and 200 raises it to 150.
        QTest::newRow("unchanged") << false << "150" << false << 100.0 << 150.0;
        QTest::newRow("全收") << false << "全收" << false << 250.0 << 300.0;
        QTest::newRow("more") << false << "200" << false << 150.0 << 200.0;
        // Typing 50 leaves the first payment stored at 0 rather than deleted.
        QTest::newRow("down to the later payment") << false << "50" << false << 0.0 << 50.0;
        // 40 is below the later 50, so the save is refused and nothing moves.
        QTest::newRow("below the later payment") << false << "40" << true << 100.0 << 150.0;
        // With the first payment deleted, 50 received is the later payment alone; typing 200 adds
        // a first payment of 150.
        QTest::newRow("first deleted, unchanged") << true << "50" << false << -1.0 << 50.0;
        QTest::newRow("first deleted, topped up") << true << "200" << false << 150.0 << 200.0;
        QTest::newRow("first deleted, 全收") << true << "全收" << false << 250.0 << 300.0;
        QTest::newRow("first deleted, below") << true << "40" << true << -1.0 << 50.0;
    }
    void reloadedReceiptShowsAllReceived() {
        QFETCH(bool, firstDeleted);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(double, first);
        QFETCH(double, received);
        start();
        EntryPage* entry = s->w->entryPage();
        s->press("BitBtn51");
        env->ui.printDialogs.enqueue(cancelPrint());
        withDialog([&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText("50");
            QVERIFY(save(d));
        });
        s->press("BitBtn54");
        if (firstDeleted) {
            // The payment under the cursor is the seeded first one.
            QCOMPARE(dbhouse->qhkmxcx->asText("zddh"), QString("HK24030100100001"));
            env->ui.answers.enqueue(true);
            s->press("BitBtn58");
        }
        const QString later = paymentNumber(1);
        const double before = firstDeleted ? 50 : 150;
        QCOMPARE(storedReceived("20240301001"), before);
        env->ui.clear();

        QVERIFY(reloadReceipt("20240301001"));
        // The reloaded receipt shows everything received, e.g. 150, and 300 minus it as owed.
        QCOMPARE(entry->header().received->text(), Numbers::formatAmount(before));
        QCOMPARE(entry->header().owed->text(), Numbers::formatAmount(300 - before));
        // 打印并保存's paper, the preview closed without printing.
        env->ui.dialogs.enqueue([](QDialog*) { return 0; });
        entry->BitBtn2Click();
        const auto paper = firstRow("select sskje, wfkje from x_djbdy");
        // The paper prints the same amounts with two decimals, e.g. 实收金额:150.00 and 150.00.
        QCOMPARE(paper["sskje"], "实收金额:" + QString::number(before, 'f', 2));
        QCOMPARE(paper["wfkje"], QString::number(300 - before, 'f', 2));

        // BitBtn73 fills the full amount before the save; otherwise the typed amount is used.
        const bool saved = FeebookApplication::guarded([&] {
            if (typed == "全收")
                entry->BitBtn73Click();
            else
                entry->header().received->setText(typed);
            entry->BitBtn3Click();
        });
        QCOMPARE(saved, !refused);
        QCOMPARE(env->ui.texts(),
                 refused ? QStringList{"本单据已补交 50，实收金额不能少于已补交的金额。"} : QStringList{});
        // In every row the later payment keeps its 50.
        QCOMPARE(firstRow("select hkje from x_hkb where zddh='" + later + "'")["hkje"].toDouble(), 50.0);
        // There is no first payment row when the row expects none, and exactly one otherwise.
        QCOMPARE(env->count("x_hkb", "qkdh='20240301001' and bz='应收款'"), first < 0 ? 0 : 1);
        if (first >= 0)
            QCOMPARE(firstRow("select hkje from x_hkb where qkdh='20240301001' and bz='应收款'")["hkje"]
                         .toDouble(),
                     first);
        QCOMPARE(sumOfPayments("20240301001"), received);
        QCOMPARE(storedReceived("20240301001"), received);
        QCOMPARE(firstRow("select wfkje from x_djb where djh='20240301001'")["wfkje"].toDouble(),
                 300 - received);

        // Reloaded and saved once more as it stands: nothing moves.
        QVERIFY(reloadReceipt("20240301001"));
        QCOMPARE(entry->header().received->text(), Numbers::formatAmount(received));
        QCOMPARE(entry->header().owed->text(), Numbers::formatAmount(300 - received));
        QVERIFY(FeebookApplication::guarded([&] { entry->BitBtn3Click(); }));
        QCOMPARE(sumOfPayments("20240301001"), received);
        QCOMPARE(storedReceived("20240301001"), received);
    }

    // A payment deleted elsewhere since the list was read: said so, nothing changes.
    void deletingAPaymentThatIsGone() {
        start();
        s->press("BitBtn51");
        // The payment is deleted behind the list, which still shows it.
        env->exec("delete from x_hkb where zddh='HK24030100100001'");
        env->ui.answers.enqueue(true);
        QVERIFY(!FeebookApplication::guarded([this] { page->BitBtn58Click(); }));
        QCOMPARE(env->ui.lastText(), QString("该还款记录已不存在！"));
        const auto receipt = firstRow("select sskje, wfkje from x_djb where djh='20240301001'");
        QCOMPARE(receipt["sskje"].toDouble(), 100.0);
        QCOMPARE(receipt["wfkje"].toDouble(), 200.0);
        // Only the third receipt's payment remains.
        QCOMPARE(env->count("x_hkb"), 1);
    }

    // The payment and the receipt amounts it moves go together, on save and on delete alike.
    void aRefusedReceiptUpdateStoresNothingHalf() {
        start();
        s->press("BitBtn51");
        // This trigger aborts every update of x_djb, so each step that moves the receipt's amounts
        // fails.
        env->exec(
            "create trigger keep before update on x_djb begin select raise(abort, 'x_djb is locked'); end");
        bool stored = true;
        withDialog([&](TFormxzhk* d) {
            namedChild<QLineEdit>(d, "Edit9")->setText("50");
            namedChild<QLineEdit>(d, "Edit8")->setText("新摘要");
            QVERIFY(!save(d));
            stored = d->paymentStored();
            namedChild<QPushButton>(d, "BitBtn3")->click();
        });
        s->press("BitBtn54");
        // The payment insert did not stay once the receipt update failed.
        QVERIFY(!stored);
        QCOMPARE(env->ui.errors().size(), 1);
        QVERIFY(env->ui.errors().first().contains("x_djb is locked"));
        QCOMPARE(env->count("x_hkb"), 2);
        // The summary is not added to the phrase table either.
        QCOMPARE(env->count("x_zyb"), 0);

        env->ui.answers.enqueue(true);
        QVERIFY(!FeebookApplication::guarded([this] { page->BitBtn58Click(); }));
        // A delete must move the receipt too, so it fails and the payment stays.
        QCOMPARE(env->count("x_hkb"), 2);
    }

    // After the dialog the cursor goes back to the receivable clicked last, when it is listed.
    void cursorReturnsToTheLastClickedReceivable() {
        start();
        s->press("BitBtn51");
        // Row 1, 20240301002, is clicked and then the cursor is moved away from it.
        PageSession::clickRow(namedChild<DbGrid>(page, "DBGrid10"), 1);
        dbhouse->qyscx->seek(2);
        withDialog([](TFormxzhk* d) { namedChild<QPushButton>(d, "BitBtn3")->click(); });
        s->press("BitBtn54");
        QCOMPARE(dbhouse->qyscx->asText("djh"), QString("20240301002"));

        // With no listed receipt to return to, the cursor goes to the first row.
        page->setSelectedIid(4); // not listed here
        dbhouse->qyscx->seek(2);
        withDialog([](TFormxzhk* d) { namedChild<QPushButton>(d, "BitBtn3")->click(); });
        s->press("BitBtn54");
        QCOMPARE(dbhouse->qyscx->currentRow(), 0);
    }

    void deleteReversesThePaymentOnItsReceipt() {
        start();
        addPayment(*env, "HK24030300100002", "20240301001", 30, "应收款补交");
        s->press("BitBtn51");
        // Row 1 is the payment of 30 added above.
        dbhouse->qhkmxcx->seek(1);
        env->ui.answers.enqueue(false);
        s->press("BitBtn58");
        // The question names the payment's number and carries the title 询问; answering No deletes
        // nothing.
        QCOMPARE(env->ui.shown.last().text, QString("您确定要删除自动单号为：HK24030300100002记录吗？"));
        QCOMPARE(env->ui.shown.last().title, QString("询问"));
        QCOMPARE(env->count("x_hkb"), 3);

        dbhouse->qyscx->seek(1); // moved with the keys: the payments stay
        dbhouse->qhkmxcx->seek(1);
        env->ui.answers.enqueue(true);
        s->press("BitBtn58");
        QCOMPARE(env->count("x_hkb", "zddh='HK24030300100002'"), 0);
        const auto receipt = firstRow("select sskje, wfkje from x_djb where djh='20240301001'");
        // 100-30 leaves 70 received and 300-70 leaves 230 owed.
        QCOMPARE(receipt["sskje"].toDouble(), 70.0);
        QCOMPARE(receipt["wfkje"].toDouble(), 230.0);
        // Both lists are read again: the receipts from the first row, the payments of the same receipt.
        QCOMPARE(dbhouse->qyscx->currentRow(), 0);
        QCOMPARE(PageSession::column(namedChild<DbGrid>(page, "DBGrid10"), "wfkje").value(0), QString("230"));
        QCOMPARE(payments(), QStringList{"HK24030100100001"});

        // The first payment of a receipt may go too.
        env->ui.answers.enqueue(true);
        s->press("BitBtn58");
        QCOMPARE(env->count("x_hkb", "qkdh='20240301001'"), 0);
        // Deleting the first payment of 100 from 70 leaves -30: the amounts move by what was
        // deleted, even below zero.
        QCOMPARE(firstRow("select sskje from x_djb where djh='20240301001'")["sskje"].toDouble(), -30.0);
    }

    void exportsOfBothLists() {
        start();
        s->press("BitBtn51");
        const QString list = env->path("receivables.xls");
        // The name answers the save dialog the export opens.
        env->ui.fileNames.enqueue(list);
        s->press("BitBtn52");
        const Biff2::Sheet sheet = Biff2::read(list);
        QVERIFY(!sheet.has(0, 0)); // the row-number column is not written
        // Every column is shifted one to the right because column 0 is left empty.
        QCOMPARE(sheet.at(0, 1).toString(), QString("单据编号"));
        QCOMPARE(sheet.at(0, 15).toString(), QString("收款方式"));
        QCOMPARE(sheet.at(1, 1).toString(), QString("20240301001"));
        // Column 10 holds the owed amount, 200 for the first receipt.
        QCOMPARE(sheet.at(1, 10).toDouble(), 200.0);
        QCOMPARE(sheet.at(3, 5).toString(), QString("张小三"));
        // A header and three receipts fill rows 0 to 3, and nothing is written below.
        QVERIFY(!sheet.has(4, 1));

        const QString book = env->path("payments.xls");
        env->ui.fileNames.enqueue(book);
        s->press("BitBtn59");
        const Workbook w = readWorkbook(book);
        QVERIFY(w.opened);
        // The hidden hand-written number leaves no gap.
        const QStringList titles{"自动单号", "单据号", "学校名称", "年级名称", "班级名称", "学生姓名",
                                 "联系电话", "摘要",   "还款金额", "登记日期", "操作员",   "收款方式"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(w.at(0, c), titles[c]);
        QCOMPARE(w.at(1, 0), QString("HK24030100100001"));
        // The amount is written as text, and the workbook holds only the header and the one
        // payment of the first receipt.
        QCOMPARE(w.at(1, 8), QString("100"));
        QCOMPARE(w.rows, 2u);
    }
};

FEEBOOK_TEST_MAIN(TestReceivables)
#include "tst_receivables.moc"
