/*
 * Tests the refunds page and its edit dialog TFormxzysk, with a fresh TestEnv and main window for
 * each case. A case seeds x_tkb or operators as needed, calls start, and queues a dialog script
 * with withDialog before calling the page's add or change handler that opens the dialog. The
 * script types into named fields and presses save, print, design or close, and the case then reads
 * the tables back through rowsOf. afterCase requires that no unexpected dialog appeared, no queued
 * script was left over and no Formxzysk remains.
 */
#include "Biff2.h"
#include "DialogScript.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "frame/TFormmain.h"
#include "pages/accounts/refunds/RefundPage.h"
#include "pages/accounts/refunds/TFormxzysk.h"
#include "pages/receipts/EntryPage.h"
#include "pages/receipts/TFormdcdw.h"
#include "reporting/Report.h"
#include "reporting/ReportDesigner.h"
#include "reporting/ReportPreview.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace {
// The yyyy-MM-dd form in which refund dates are stored and shown.
QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}
// "TK", the day as yyMMdd and the sequence padded to five digits; sequence 42 ends in "00042", and
// 99999 is the day's last number.
QString refundNumber(int sequence) {
    return "TK" + QDate::currentDate().toString("yyMMdd") + QString::number(sequence).rightJustified(5, '0');
}

// The rows of a table as "column=value" maps, in iid order where there is one.
QList<QMap<QString, QString>> rowsOf(const QString& table, const QString& order = QString()) {
    // Uses the program's own connection, so it reads what the page and dialog stored.
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    // Without an order, rows come in whatever order the database returns them.
    q.exec("select * from " + table + (order.isEmpty() ? QString() : " order by " + order));
    QList<QMap<QString, QString>> out;
    while (q.next()) {
        QMap<QString, QString> row;
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i).isNull() ? "<null>" : q.value(i).toString());
        out.append(row);
    }
    return out;
}

// Always sets class "三(2)班" and method "微信"; an empty reason clears Edit8.
void typeRefund(TFormxzysk* d, const QString& name, const QString& amount,
                const QString& reason = QString()) {
    namedChild<QLineEdit>(d, "Edit1")->setText(name);
    namedChild<QLineEdit>(d, "Edit2")->setText("三(2)班");
    namedChild<QLineEdit>(d, "Edit9")->setText(amount);
    namedChild<QLineEdit>(d, "Edit8")->setText(reason);
    namedChild<QComboBox>(d, "ComboBox5")->setEditText("微信");
}
} // namespace

// The refunds page and its dialog: list, additions, changes, deletes, voucher and export.
class TestRefunds : public TestCases {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    TFormmain* w = nullptr;
    RefundPage* page = nullptr;

    // Defaults to operator 086 with the admin password; messages from start-up are cleared so they
    // are not counted.
    void start(const QString& user = "086", const QString& password = TestEnv::AdminPassword) {
        w = env->startMainWindow(user, password);
        page = w->refundPage();
        env->ui.clear();
    }
    // Queues a script for the refund dialog; its errors and refusals end it as in the program.
    void withDialog(std::function<void(TFormxzysk*)> script) {
        // The script runs when the dialog opens during a later page call in the same case, so
        // scripts may capture the case's locals by reference.
        queueDialog<TFormxzysk>(env->ui,
                                [script](TFormxzysk* d) { FeebookApplication::guarded([&] { script(d); }); });
    }
    // Panels 0 and 2 hold titles, panel 1 the count and panel 3 the sum.
    QString panel(int i) const { return namedChild<PanelStatusBar>(page, "ssbb9")->panelText(i); }

protected:
    void beforeCase() override {
        env.reset(); // a failed check in cleanup leaves the last one
        env = std::make_unique<TestEnv>();
        // Copies the report templates, so report/stptf.rmf exists for the voucher and design
        // cases.
        env->copyReports();
    }
    void afterCase() override {
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
        QVERIFY(env->ui.dialogs.isEmpty());
        // The dialog must not outlive the case.
        QVERIFY(!Formxzysk);
        env.reset();
        // Clears the window pointer, so no later case uses a window from this one.
        w = nullptr;
    }

private slots:

    // Only "所有" passes the token of 新增; "修改删除" changes and deletes.
    void permissions_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("adds");
        QTest::addColumn<bool>("changes");
        // Permissions are joined with "|"; only "所有" allows adding, and "修改删除" allows change and
        // delete.
        QTest::newRow("all") << "所有|" << true << true;
        QTest::newRow("change and delete, entry, receivables")
            << "修改删除|单据录入保存|应收款|" << false << true;
        QTest::newRow("entry only") << "单据录入保存|" << false << false;
    }
    void permissions() {
        QFETCH(QString, permissions);
        QFETCH(bool, adds);
        QFETCH(bool, changes);
        // A refund to change and delete.
        env->exec("insert into x_tkb(djh,drq,bjmc,xm,bzsm,je,jkfs,czy) values"
                  "('TK24010500001','2024-01-05','一班','王五','退学',80,'现金','086')");
        env->addOperator("007", "pw", permissions);
        start("007", "pw");
        // Clearing the from-date lets the query include the January row, which the default
        // thirty-day range would leave out.
        namedChild<QLineEdit>(page, "Edit121")->clear();
        page->BitBtn92Click();

        int opened = 0;
        // A script is queued only when the dialog should open. afterCase fails if a queued script
        // is left because the dialog never opened.
        auto expectDialog = [&](bool shown) {
            if (shown) withDialog([&](TFormxzysk*) { ++opened; });
        };
        const QString refused = "您没有此权限！";
        expectDialog(adds);
        // guarded returns false when the call ended with a refusal or an error, and true when it
        // ran through.
        QCOMPARE(FeebookApplication::guarded([&] { page->BitBtn93Click(); }), adds);
        expectDialog(changes);
        QCOMPARE(FeebookApplication::guarded([&] { page->BitBtn94Click(); }), changes);
        // The delete confirmation is answered yes only when delete is allowed.
        if (changes) env->ui.answers.enqueue(true);
        QCOMPARE(FeebookApplication::guarded([&] { page->BitBtn95Click(); }), changes);
        QCOMPARE(opened, int(adds) + int(changes));
        QCOMPARE(env->count("x_tkb"), changes ? 0 : 1);
        // One refusal for adding and two for change and delete; "entry only" gives 1 + 2 = 3.
        QCOMPARE(env->ui.texts().count(refused), int(!adds) + 2 * int(!changes));
    }

    void twoAdditionsInARowGetConsecutiveNumbers() {
        start();
        page->BitBtn92Click();
        QStringList messages, numbersAfterSave;
        withDialog([&](TFormxzysk* d) {
            QCOMPARE(d->windowTitle(), QString("编辑退款管理"));
            // With no refunds stored, the dialog opens on today's first number, today's date and
            // 现金 among five methods.
            QCOMPARE(namedChild<QLineEdit>(d, "edjh")->text(), refundNumber(1));
            QCOMPARE(namedChild<QLineEdit>(d, "Edit10")->text(), today());
            QCOMPARE(namedChild<QComboBox>(d, "ComboBox5")->currentText(), QString("现金"));
            QCOMPARE(namedChild<QComboBox>(d, "ComboBox5")->count(), 5);
            typeRefund(d, "张三", "120.5", "退学");
            namedChild<QPushButton>(d, "BitBtn6")->click();
            messages << env->ui.lastText();
            // After each save the number field already shows the next number.
            numbersAfterSave << namedChild<QLineEdit>(d, "edjh")->text();
            // The dialog is reset for the next refund.
            QVERIFY(namedChild<QLineEdit>(d, "Edit1")->text().isEmpty() &&
                    namedChild<QLineEdit>(d, "Edit9")->text().isEmpty() &&
                    namedChild<QLineEdit>(d, "Edit8")->text().isEmpty());
            QCOMPARE(namedChild<QComboBox>(d, "ComboBox5")->currentText(), QString("现金"));
            typeRefund(d, "李四", "30");
            namedChild<QPushButton>(d, "BitBtn6")->click();
            messages << env->ui.lastText();
            numbersAfterSave << namedChild<QLineEdit>(d, "edjh")->text();
            QVERIFY(d->isVisible() || d->result() == 0);
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        QCOMPARE(messages, (QStringList{"新增退款成功！", "新增退款成功！"}));
        // After saves one and two the dialog shows numbers 2 and 3, although no refund 3 is
        // stored.
        QCOMPARE(numbersAfterSave, (QStringList{refundNumber(2), refundNumber(3)}));
        const auto rows = rowsOf("x_tkb", "iid");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["djh"], refundNumber(1));
        QCOMPARE(rows[0]["xm"], QString("张三"));
        QCOMPARE(rows[0]["bjmc"], QString("三(2)班"));
        QCOMPARE(rows[0]["bzsm"], QString("退学"));
        QCOMPARE(rows[0]["je"].toDouble(), 120.5);
        QCOMPARE(rows[0]["jkfs"], QString("微信"));
        QCOMPARE(rows[0]["czy"], QString("086"));
        QCOMPARE(rows[0]["drq"], today());
        QCOMPARE(rows[1]["djh"], refundNumber(2));
        QCOMPARE(rows[1]["bzsm"], QString()); // empty, not NULL
        // The list shows both; the reason became a phrase, the empty one did not.
        QCOMPARE(dbhouse->qtkcx->recordCount(), 2);
        // Only "退学" enters x_zyb; the second refund's empty reason adds no phrase.
        QCOMPARE(env->count("x_zyb"), 1);
        QCOMPARE(env->count("x_zyb", "zymc='退学'"), 1);
    }

    void aChangeKeepsTheDateAndTheOperator() {
        // Seeded with operator 099 and date 2024-01-05, which the change must keep.
        env->exec("insert into x_tkb(djh,drq,bjmc,xm,bzsm,je,jkfs,czy) values"
                  "('TK24010500007','2024-01-05','一班','王五','退学',50.5,'现金','099')");
        start();
        // Cleared so that the January refund is listed and becomes the current row for the change.
        namedChild<QLineEdit>(page, "Edit121")->clear();
        page->BitBtn92Click();
        QStringList loaded;
        withDialog([&](TFormxzysk* d) {
            loaded << namedChild<QLineEdit>(d, "edjh")->text() << namedChild<QLineEdit>(d, "Edit1")->text()
                   << namedChild<QLineEdit>(d, "Edit2")->text()
                   << namedChild<QComboBox>(d, "ComboBox5")->currentText()
                   << namedChild<QLineEdit>(d, "Edit9")->text() << namedChild<QLineEdit>(d, "Edit8")->text()
                   << namedChild<QLineEdit>(d, "Edit10")->text();
            namedChild<QLineEdit>(d, "Edit1")->setText("王五一");
            namedChild<QLineEdit>(d, "Edit2")->setText("二班");
            namedChild<QLineEdit>(d, "Edit9")->setText("60");
            namedChild<QLineEdit>(d, "Edit8")->setText("转班");
            namedChild<QComboBox>(d, "ComboBox5")->setEditText("支付宝");
            // The date field is changed to today, yet the stored date stays 2024-01-05, and the
            // operator stays 099 although 086 is logged in.
            namedChild<QLineEdit>(d, "Edit10")->setText(today());
            namedChild<QPushButton>(d, "BitBtn6")->click();
        });
        page->BitBtn94Click();
        QCOMPARE(loaded,
                 (QStringList{"TK24010500007", "王五", "一班", "现金", "50.5", "退学", "2024-01-05"}));
        QCOMPARE(env->ui.lastText(), QString("修改退款成功！"));
        const auto rows = rowsOf("x_tkb");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["xm"], QString("王五一"));
        QCOMPARE(rows[0]["bjmc"], QString("二班"));
        QCOMPARE(rows[0]["je"].toDouble(), 60.0);
        QCOMPARE(rows[0]["bzsm"], QString("转班"));
        QCOMPARE(rows[0]["jkfs"], QString("支付宝"));
        QCOMPARE(rows[0]["drq"], QString("2024-01-05"));
        QCOMPARE(rows[0]["czy"], QString("099"));
        // The list shows the changed name after the save.
        QCOMPARE(dbhouse->qtkcx->asText("xm"), QString("王五一"));
    }

    // The number is drawn as the refund is stored: a refund another copy of the program stored
    // under the number shown is left as it is, and this one takes the next free number.
    void aNumberTakenMeanwhileGoesToTheNext() {
        start();
        QString numberAfter;
        withDialog([&](TFormxzysk* d) {
            // The dialog shows number 1 before the other copy's insert.
            QCOMPARE(namedChild<QLineEdit>(d, "edjh")->text(), refundNumber(1));
            // Another copy stores a refund under number 1 while the dialog is open.
            env->exec("insert into x_tkb(djh,drq,bjmc,xm,bzsm,je,jkfs,czy) values"
                      "(?,?,'一班','王五','退学',80,'现金','099')",
                      {refundNumber(1), today()});
            typeRefund(d, "张三", "120.5");
            namedChild<QPushButton>(d, "BitBtn6")->click();
            numberAfter = namedChild<QLineEdit>(d, "edjh")->text();
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        // A notice naming the taken and the used number comes first, then the usual success
        // message.
        QCOMPARE(
            env->ui.texts(),
            (QStringList{
                QString("退款单号 %1 已被占用，本退款已保存为 %2。").arg(refundNumber(1), refundNumber(2)),
                "新增退款成功！"}));
        const auto rows = rowsOf("x_tkb", "iid");
        QCOMPARE(rows.size(), 2);
        // The other copy's row is unchanged; this refund got number 2, and the dialog then offers
        // 3.
        QCOMPARE(rows[0]["djh"] + rows[0]["xm"] + rows[0]["je"], refundNumber(1) + "王五80");
        QCOMPARE(rows[1]["djh"] + rows[1]["xm"] + rows[1]["je"], refundNumber(2) + "张三120.5");
        QCOMPARE(numberAfter, refundNumber(3));
    }

    // When the day's numbers run out nothing is stored, and the reset after the day's last
    // refund keeps no number that a later save could take for its own.
    void aUsedUpDayStoresNothing() {
        // With 99998 stored, the dialog offers 99999, the day's last number.
        env->exec("insert into x_tkb(djh,drq,xm,je) values(?,?,'王五',80)", {refundNumber(99998), today()});
        start();
        const QString usedUp = "今天的退款单号已用完（每天最多99999笔），不能再退款！";
        QString numberAfter = "?";
        withDialog([&](TFormxzysk* d) {
            QCOMPARE(namedChild<QLineEdit>(d, "edjh")->text(), refundNumber(99999));
            typeRefund(d, "张三", "120.5");
            namedChild<QPushButton>(d, "BitBtn6")->click();
            // After the last number is used, the field is left empty rather than holding a number.
            numberAfter = namedChild<QLineEdit>(d, "edjh")->text();
            typeRefund(d, "李四", "30");
            namedChild<QPushButton>(d, "BitBtn6")->click();
            // The second save is refused with the same notice, and the typed name stays in the
            // dialog.
            QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), QString("李四"));
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        QCOMPARE(env->ui.texts(), (QStringList{usedUp, "新增退款成功！", usedUp}));
        QCOMPARE(numberAfter, QString());
        const auto rows = rowsOf("x_tkb", "iid");
        QCOMPARE(rows.size(), 2);
        // Only the refund saved as 99999 was added next to the seeded row.
        QCOMPARE(rows[1]["djh"] + rows[1]["xm"], refundNumber(99999) + "张三");
    }

    // A change of a refund another copy deleted meanwhile stores nothing.
    void aChangeOfADeletedRefundStoresNothing() {
        env->exec("insert into x_tkb(djh,drq,xm,je) values('TK24010500007','2024-01-05','王五',50)");
        start();
        namedChild<QLineEdit>(page, "Edit121")->clear();
        page->BitBtn92Click();
        withDialog([&](TFormxzysk* d) {
            // Another copy deletes the refund while the dialog is open.
            env->exec("delete from x_tkb");
            namedChild<QLineEdit>(d, "Edit9")->setText("60");
            namedChild<QPushButton>(d, "BitBtn6")->click();
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn94Click();
        // Only that message is shown; there is no success message and nothing is stored again.
        QCOMPARE(env->ui.texts(), QStringList{"该退款记录已不存在！"});
        QCOMPARE(env->count("x_tkb"), 0);
    }

    void saveRefusesOrStoresNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no name") << ""
                                 << "10" << today() << "姓名不能为空！";
        QTest::newRow("no amount") << "张三"
                                   << "" << today() << "退款金额不能为空！";
        // Rows expecting "error" count error boxes; the others compare the exact message texts.
        QTest::newRow("amount not a number") << "张三"
                                             << "12元" << today() << "error";
        QTest::newRow("date not a date") << "张三"
                                         << "12"
                                         << "2024-02-30"
                                         << "error";
        // Its voucher could never be printed.
        QTest::newRow("amount beyond the capitals")
            << "张三"
            << "99999999999" << today() << "金额 99999999999 过大，无法写成大写金额";
        // Stored to the cent, it would reach a place the capitals do not have.
        QTest::newRow("rounded up beyond the capitals")
            << "张三"
            << "999999999.995" << today() << "金额 1000000000 过大，无法写成大写金额";
    }
    void saveRefusesOrStoresNothing() {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, shown);
        start();
        withDialog([&](TFormxzysk* d) {
            typeRefund(d, name, amount, "新摘要");
            namedChild<QLineEdit>(d, "Edit10")->setText(date);
            // Save and print are both refused, so each row expects two messages.
            QVERIFY(!FeebookApplication::guarded([&] { d->BitBtn6Click(); }));
            QVERIFY(!FeebookApplication::guarded([&] { d->BitBtn2Click(); }));
        });
        page->BitBtn93Click();
        if (shown == "error")
            QCOMPARE(env->ui.errors().size(), 2);
        else
            QCOMPARE(env->ui.texts(), (QStringList{shown, shown}));
        // Neither a refund, a phrase nor a voucher print row is stored.
        QCOMPARE(env->count("x_tkb"), 0);
        QCOMPARE(env->count("x_zyb"), 0);
        QCOMPARE(env->count("x_tkdyb"), 0);
    }

    void aRefusedStatementShowsTheErrorAndStoresNothing() {
        start();
        // The trigger makes every insert into x_tkb fail with the given text.
        env->exec(
            "create trigger keep before insert on x_tkb begin select raise(abort, 'x_tkb is locked'); end");
        QString numberAfter;
        withDialog([&](TFormxzysk* d) {
            typeRefund(d, "张三", "10", "新摘要");
            // The number offered before the save must still be there after the refusal.
            numberAfter = namedChild<QLineEdit>(d, "edjh")->text();
            QVERIFY(!FeebookApplication::guarded([&] { d->BitBtn6Click(); }));
            // The dialog keeps the refund to be saved again.
            QCOMPARE(namedChild<QLineEdit>(d, "edjh")->text(), numberAfter);
            QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), QString("张三"));
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        QCOMPARE(env->ui.errors().size(), 1);
        // The error shown carries the database's own text.
        QVERIFY(env->ui.errors().first().contains("x_tkb is locked"));
        QCOMPARE(env->count("x_tkb"), 0);
        // The reason's phrase is not stored either.
        QCOMPARE(env->count("x_zyb"), 0);
    }

    // The voucher's print table; the capitals come from the amount as typed.
    void voucherPrintTable_data() {
        // amount is what is typed, je the stored amount, and jedx the capitals written to the
        // print table.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("je");
        QTest::addColumn<QString>("jedx");
        QTest::newRow("decimals") << "1234.56" << 1234.56 << "壹仟贰佰叁拾肆元伍角陆分";
        // A leading space and a plus sign are accepted.
        QTest::newRow("as typed, with a plus") << " +80" << 80.0 << "捌拾元整";
        // Zero has no digits to write, leaving only "元整".
        QTest::newRow("zero") << "0" << 0.0 << "元整";
        QTest::newRow("negative") << "-20.5" << -20.5 << "负贰拾元伍角整";
        // 100.005 is stored as 100.01.
        QTest::newRow("to the cent") << "100.005" << 100.01 << "壹佰元零壹分";
    }
    void voucherPrintTable() {
        QFETCH(QString, amount);
        QFETCH(double, je);
        QFETCH(QString, jedx);
        start();
        // An earlier voucher's row; only the new one remains after the print.
        env->exec("insert into x_tkdyb(xm) values('上一张')");
        QString shownTemplate;
        bool savesOnPrint = true;
        withDialog([&](TFormxzysk* d) {
            typeRefund(d, "张三", amount, "退学");
            namedChild<QLineEdit>(d, "Edit10")->setText("2026-03-06");
            // The preview script records the template and whether printing would save, then closes
            // the preview.
            env->ui.dialogs.enqueue([&](QDialog* preview) {
                const Report* report = qobject_cast<ReportPreview*>(preview)->report();
                shownTemplate = report->fileName();
                savesOnPrint = bool(report->saveOnPrint());
                return 0;
            });
            namedChild<QPushButton>(d, "BitBtn2")->click();
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        QCOMPARE(shownTemplate, env->path("report/stptf.rmf"));
        // The voucher preview must not save anything when printed.
        QVERIFY(!savesOnPrint);
        const auto rows = rowsOf("x_tkdyb");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["xm"], QString("张三"));
        QCOMPARE(rows[0]["bjmc"], QString("三(2)班"));
        QCOMPARE(rows[0]["bzsm"], QString("退学"));
        QCOMPARE(rows[0]["drq"], QString("2026-03-06"));
        QCOMPARE(rows[0]["jkfs"], QString("微信"));
        QCOMPARE(rows[0]["czy"], QString("086"));
        QCOMPARE(rows[0]["djh"], refundNumber(1));
        QCOMPARE(rows[0]["je"].toDouble(), je);
        QCOMPARE(rows[0]["jedx"], jedx);
        // A preview saves no refund.
        QCOMPARE(env->count("x_tkb"), 0);
    }

    // However the voucher preview ends, a receipt preview afterwards saves on print again.
    void voucherPrintsWithoutSavingAnything_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("printed") << "printed";
        QTest::newRow("closed") << "closed";
        QTest::newRow("template missing") << "missing";
    }
    void voucherPrintsWithoutSavingAnything() {
        QFETCH(QString, way);
        start();
        // A receipt for 赵六 is prepared on the entry page, so the receipt preview at the end has
        // something to save.
        EntryPage* e = w->entryPage();
        e->header().student->setText("赵六");
        namedChild<QLineEdit>(e, "Edit3")->setText("钢琴课");
        namedChild<QLineEdit>(e, "Edit7")->setText("1");
        namedChild<QLineEdit>(e, "Edit8")->setText("200");
        e->header().received->setText("200");
        // Without the template no preview opens, so that row queues no preview script.
        if (way == "missing") QFile::remove(env->path("report/stptf.rmf"));
        const QString voucherPdf = env->path("voucher.pdf");
        withDialog([&](TFormxzysk* d) {
            typeRefund(d, "张三", "150", "退学");
            if (way != "missing")
                env->ui.dialogs.enqueue([&](QDialog* dlg) {
                    auto* preview = qobject_cast<ReportPreview*>(dlg);
                    if (way == "printed") {
                        // The print dialog is answered by printing to a PDF, which is read back
                        // for the name and capitals.
                        env->ui.printDialogs.enqueue(printToPdf(voucherPdf));
                        preview->PreviewPrint();
                    }
                    return 0;
                });
            // Guarded, because the missing template ends the print with a message.
            FeebookApplication::guarded([&] { d->BitBtn2Click(); });
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        if (way == "printed") {
            const QString text = pdfText(voucherPdf);
            QVERIFY2(text.contains("张三") && text.contains("壹佰伍拾元整"), qPrintable(text));
        }
        if (way == "missing") QVERIFY(env->ui.lastText().contains("stptf.rmf"));
        // No receipt and no refund are stored, and the entry page keeps its student.
        QCOMPARE(env->count("x_djb"), 0);
        QCOMPARE(env->count("x_tkb"), 0);
        QCOMPARE(e->header().student->text(), QString("赵六"));

        // Printing the receipt preview afterwards stores the receipt, so saving on print is back
        // on.
        env->ui.dialogs.enqueue([&](QDialog* dlg) {
            env->ui.printDialogs.enqueue(printToPdf(env->path("receipt.pdf")));
            qobject_cast<ReportPreview*>(dlg)->PreviewPrint();
            return 0;
        });
        e->BitBtn2Click();
        QCOMPARE(env->count("x_djb", "dwmc='赵六'"), 1);
    }

    void designOpensTheVoucherTemplate() {
        start();
        QString file;
        withDialog([&](TFormxzysk* d) {
            env->ui.dialogs.enqueue([&](QDialog* dlg) {
                auto* designer = qobject_cast<ReportDesigner*>(dlg);
                // Any other dialog type leaves the file empty, and the comparison fails.
                file = designer ? designer->fileName() : QString();
                return 0;
            });
            namedChild<QPushButton>(d, "BitBtn8")->click();
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
        QCOMPARE(file, env->path("report/stptf.rmf"));
    }

    void studentLookup_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        // "ls" matches 李四 by pyzjh; the picker opens even for one match, and its BitBtn2 fills the
        // name and class 二班.
        QTest::newRow("one match still asks") << "ls" << true << "李四"
                                              << "二班";
        // "王" matches no code, so no picker opens and both typed fields stay as they were.
        QTest::newRow("no match keeps name and class") << "王" << false << "王"
                                                       << "typed";
    }
    void studentLookup() {
        QFETCH(QString, typed);
        QFETCH(bool, picker);
        QFETCH(QString, name);
        QFETCH(QString, className);
        env->exec("insert into x_dwmcb(dwmc,pyzjh,bjmc) values ('张三','zs','一班'),('李四','ls','二班')");
        start();
        // The main window is shown so the dialog's focus can be checked.
        w->show();
        QWidget* focusAfter = nullptr;
        QWidget* pickerOwner = nullptr;
        withDialog([&](TFormxzysk* d) {
            d->show();
            namedChild<QLineEdit>(d, "Edit1")->setText(typed);
            namedChild<QLineEdit>(d, "Edit2")->setText("typed");
            if (picker)
                env->ui.dialogs.enqueue([&](QDialog* p) {
                    auto* students = qobject_cast<TFormdcdw*>(p);
                    pickerOwner = students->parentWidget();
                    namedChild<QPushButton>(students, "BitBtn2")->click();
                    return students->result();
                });
            namedChild<QPushButton>(d, "BitBtn5")->click();
            focusAfter = d->focusWidget();
            QCOMPARE(namedChild<QLineEdit>(d, "Edit1")->text(), name);
            QCOMPARE(namedChild<QLineEdit>(d, "Edit2")->text(), className);
            // The lookup query is closed afterwards, the picker is parented to the dialog, and
            // focus moves on to the method combo.
            QVERIFY(!dbhouse->qdcdw->active());
            if (picker) QCOMPARE(pickerOwner, static_cast<QWidget*>(d));
            QCOMPARE(focusAfter, static_cast<QWidget*>(namedChild<QComboBox>(d, "ComboBox5")));
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        page->BitBtn93Click();
    }

    // Name and dates filter the list and its figures; refunds show in the order they were added.
    void listAndFigures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("sum");
        // All three: 50 + 30.5 + 50.25 = 130.75.
        QTest::newRow("all") << ""
                             << ""
                             << "" << QStringList{"张三", "李四", "张小三"} << "130.75";
        // The name filter matches any part of the name: 张三 and 张小三 give 100.25.
        QTest::newRow("part of the name") << "三"
                                          << ""
                                          << "" << QStringList{"张三", "张小三"} << "100.25";
        // The 1st and 2nd give 50 + 30.5 = 80.5.
        QTest::newRow("both ends included") << ""
                                            << "2024-03-01"
                                            << "2024-03-02" << QStringList{"张三", "李四"} << "80.5";
        // No match shows a sum of "0".
        QTest::newRow("none") << "赵"
                              << ""
                              << "" << QStringList{} << "0";
    }
    void listAndFigures() {
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, listed);
        QFETCH(QString, sum);
        env->exec("insert into x_tkb(djh,drq,xm,je) values ('TK1','2024-03-01','张三',50),"
                  "('TK2','2024-03-02','李四',30.5),('TK3','2024-03-03','张小三',50.25)");
        start();
        namedChild<QLineEdit>(page, "Edit118")->setText(name);
        namedChild<QLineEdit>(page, "Edit121")->setText(from);
        namedChild<QLineEdit>(page, "Edit122")->setText(to);
        namedChild<QPushButton>(page, "BitBtn92")->click();
        QStringList shown;
        // Column 1 of the grid holds the name.
        for (int r = 0; r < namedChild<DbGrid>(page, "DBGrid17")->model()->rowCount(); ++r)
            shown << namedChild<DbGrid>(page, "DBGrid17")->model()->index(r, 1).data().toString();
        QCOMPARE(shown, listed);
        QCOMPARE(panel(0), QString("总记录数"));
        QCOMPARE(panel(1), QString::number(listed.size()));
        QCOMPARE(panel(2), QString("总退款金额"));
        QCOMPARE(panel(3), sum);
        // The figures are read through qsum, which is closed again afterwards.
        QVERIFY(!dbhouse->qsum->active());
    }

    // Refunds show to the cent whatever binary rest an earlier save stored, and are stored to the
    // cent.
    void amountsToTheCent() {
        // 6.44 - 6.01 is not exactly 0.43 as a double, yet it shows as 0.43. The sum 0.43 +
        // 1702619.34 - 1655723.92 shows as 46895.85.
        env->exec("insert into x_tkb(djh,drq,xm,je) values ('TK1','2024-03-01','张三',?),"
                  "('TK2','2024-03-02','李四',1702619.34),('TK3','2024-03-03','王五',-1655723.92)",
                  {6.44 - 6.01});
        start();
        namedChild<QLineEdit>(page, "Edit121")->clear();
        namedChild<QPushButton>(page, "BitBtn92")->click();
        QCOMPARE(namedChild<DbGrid>(page, "DBGrid17")->model()->index(0, 3).data().toString(),
                 QString("0.43"));
        QCOMPARE(panel(3), QString("46895.85"));
        QString shown;
        withDialog([&](TFormxzysk* d) {
            shown = namedChild<QLineEdit>(d, "Edit9")->text();
            // Changed to 100.005, which is stored as 100.01.
            namedChild<QLineEdit>(d, "Edit9")->setText("100.005");
            namedChild<QPushButton>(d, "BitBtn6")->click();
        });
        page->BitBtn94Click();
        QCOMPARE(shown, QString("0.43"));
        QCOMPARE(env->ui.lastText(), QString("修改退款成功！"));
        QCOMPARE(env->scalar("select je from x_tkb where djh='TK1'").toDouble(), 100.01);
    }

    void aBadDateEndsTheQueryWithTheListClosed() {
        env->exec("insert into x_tkb(djh,drq,xm,je) values ('TK1','2024-03-01','张三',50)");
        start();
        namedChild<QLineEdit>(page, "Edit121")->clear();
        page->BitBtn92Click();
        QCOMPARE(dbhouse->qtkcx->recordCount(), 1);
        // Month 13 cannot be read.
        namedChild<QLineEdit>(page, "Edit122")->setText("2024-13-01");
        // The query ends with one error; qtkcx is closed and the grid is empty.
        QVERIFY(!FeebookApplication::guarded([&] { page->BitBtn92Click(); }));
        QCOMPARE(env->ui.errors().size(), 1);
        QVERIFY(!dbhouse->qtkcx->active());
        QCOMPARE(namedChild<DbGrid>(page, "DBGrid17")->model()->rowCount(), 0);
    }

    void showingThePageQueries() {
        env->exec("insert into x_tkb(djh,drq,xm,je) values ('TK1',?,'张三',50)", {today()});
        start();
        // The page starts on a range from thirty days back through today.
        QCOMPARE(namedChild<QLineEdit>(page, "Edit121")->text(),
                 QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        QCOMPARE(namedChild<QLineEdit>(page, "Edit122")->text(), today());
        // Showing this page runs its query, which finds the refund dated today.
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page);
        QCOMPARE(namedChild<DbGrid>(page, "DBGrid17")->model()->rowCount(), 1);
        QCOMPARE(panel(1), QString("1"));
    }

    void deleteAsksThenRequeries() {
        env->exec("insert into x_tkb(djh,drq,xm,je) values ('TK1','2024-03-01','张三',50),"
                  "('TK2','2024-03-02','李四',30)");
        start();
        namedChild<QLineEdit>(page, "Edit121")->clear();
        page->BitBtn92Click();
        // Selects the second listed row, 李四.
        dbhouse->qtkcx->seek(1);
        // The first answer is no, so nothing is deleted, but the question and its title are
        // recorded.
        env->ui.answers.enqueue(false);
        page->BitBtn95Click();
        QCOMPARE(env->count("x_tkb"), 2);
        QCOMPARE(env->ui.shown.last().text, QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(env->ui.shown.last().title, QString("询问"));
        env->ui.answers.enqueue(true);
        page->BitBtn95Click();
        QCOMPARE(env->count("x_tkb"), 1);
        QCOMPARE(env->count("x_tkb", "xm='李四'"), 0);
        // After the delete the list and figures are queried again: one row, 50.
        QCOMPARE(panel(1), QString("1"));
        QCOMPARE(panel(3), QString("50"));

        // Nothing listed: change and delete end silently.
        namedChild<QLineEdit>(page, "Edit118")->setText("没有");
        page->BitBtn92Click();
        env->ui.clear();
        page->BitBtn94Click();
        page->BitBtn95Click();
        QVERIFY(env->ui.shown.isEmpty());
    }

    void exportWritesTheSixColumns() {
        env->exec("insert into x_tkb(djh,drq,bjmc,xm,bzsm,je,jkfs,czy) values"
                  "('TK1','2024-03-01','一班','张三','退学',50.5,'现金','086')");
        start();
        namedChild<QLineEdit>(page, "Edit121")->clear();
        page->BitBtn92Click();
        const QString path = env->path("refunds.xls");
        env->ui.fileNames.enqueue(path);
        namedChild<QPushButton>(page, "BitBtn96")->click();
        const Biff2::Sheet sheet = Biff2::read(path);
        const QStringList titles{"班级", "姓名", "事由", "退款金额", "结算方式", "操作员"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(sheet.at(0, c).toString(), titles[c]);
        QCOMPARE(sheet.at(1, 0).toString(), QString("一班"));
        QCOMPARE(sheet.at(1, 1).toString(), QString("张三"));
        QCOMPARE(sheet.at(1, 2).toString(), QString("退学"));
        // The amount is written as a number.
        QCOMPARE(sheet.at(1, 3).toDouble(), 50.5);
        QCOMPARE(sheet.at(1, 4).toString(), QString("现金"));
        QCOMPARE(sheet.at(1, 5).toString(), QString("086"));
        // There are only six columns and one data row.
        QVERIFY(!sheet.has(0, 6) && !sheet.has(2, 0));
        QCOMPARE(env->ui.lastText(), QString("数据导出完毕！"));
    }
};

FEEBOOK_TEST_MAIN(TestRefunds)
#include "tst_refunds.moc"
