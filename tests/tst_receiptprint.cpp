/*
 * Tests printing a receipt typed on the entry page. This covers print-and-save through a preview,
 * direct print, make-up print and opening the template designer. Each case types a receipt with
 * typeReceipt and queues scripted answers for the preview and print dialogs; previewPrints presses
 * the preview's Print command once per queued print answer. Results are read from the single row
 * of the print table (printRow), the stored x_djb and x_hkb rows, and the text of the PDFs
 * produced. The cases check column formatting, rounding, template choice, refusals, when the
 * receipt is saved, number collisions, damaged templates and permissions.
 */
#include "PdfText.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "core/text/Capitals.h"
#include "frame/TFormmain.h"
#include "pages/receipts/EntryPage.h"
#include "reporting/Report.h"
#include "reporting/ReportDesigner.h"
#include "reporting/ReportPreview.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sys/stat.h>

namespace {
// The one row of the print table, column by column; a NULL reads as "<null>".
QMap<QString, QString> printRow() {
    // Reads through the same named connection that the page writes to.
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    q.exec("select * from x_djbdy");
    QMap<QString, QString> row;
    if (!q.next()) return row;
    for (int i = 0; i < q.record().count(); ++i)
        row.insert(q.record().fieldName(i), q.value(i).isNull() ? "<null>" : q.value(i).toString());
    return row;
}

// A receipt typed on the entry page.
void typeReceipt(EntryPage* e) {
    // Line one is 2.50 × 40 = 100. Line two is 1 × 30 less a discount of 1 (Edit95), which gives
    // 29. The total is 129, and with 100 received, 29 is owed.
    e->header().date->setText("2026-03-05");
    e->header().student->setText("张三");
    e->header().className->setCurrentText("三(2)班");
    e->header().method->setCurrentText("现金");
    namedChild<QLineEdit>(e, "Edit3")->setText("钢琴课");
    namedChild<QLineEdit>(e, "Edit7")->setText("2.50");
    namedChild<QLineEdit>(e, "Edit8")->setText("40");
    namedChild<QLineEdit>(e, "Edit10")->setText("教材费");
    namedChild<QLineEdit>(e, "Edit14")->setText("1");
    namedChild<QLineEdit>(e, "Edit15")->setText("30");
    namedChild<QLineEdit>(e, "Edit95")->setText("1");
    e->header().received->setText("100");
}

// Runs a preview script: each step gives the preview's Print command with the print dialog's answer.
std::function<int(QDialog*)> previewPrints(QList<std::function<bool(QPrinter*)>> dialogs, TestEnv& env,
                                           QStringList* pagesShown = nullptr) {
    // env is captured by reference, so the TestEnv must outlive the preview. Each print answer is
    // queued just before its Print, so every press meets its own dialog answer. guarded keeps a
    // failing Print from stopping the later steps. Returning Rejected closes the preview as a user
    // would.
    return [dialogs, &env, pagesShown](QDialog* d) {
        auto* preview = qobject_cast<ReportPreview*>(d);
        for (const auto& answer : dialogs) {
            env.ui.printDialogs.enqueue(answer);
            FeebookApplication::guarded([&] { preview->PreviewPrint(); });
            if (pagesShown) *pagesShown << preview->report()->pages().value(0).value("dwmc");
        }
        return int(QDialog::Rejected);
    };
}
} // namespace

class TestReceiptPrint : public TestCases {
    Q_OBJECT
private slots:
    void printTableRowFollowsTheColumnRules() {
        TestEnv env;
        env.copyReports();
        TFormmain* w = env.startMainWindow();
        EntryPage* e = w->entryPage();
        typeReceipt(e);
        // Line six gets quantity 0 and price 5. The price prints, while the quantity and amount
        // print empty.
        namedChild<QLineEdit>(e, "Edit42")->setText("0"); // line 6: quantity 0 prints empty
        namedChild<QLineEdit>(e, "Edit43")->setText("5");
        namedChild<QLineEdit>(e, "Edit94")->setText("0");
        e->header().memo->setPlainText("下周补齐");
        AppGlobal->strbtr = "阳光培训收据";
        QString shownTemplate;
        // The handler returns 0 without pressing Print. This shows that the print table is filled
        // before the preview opens and that nothing is saved yet.
        env.ui.dialogs.enqueue([&](QDialog* d) {
            shownTemplate = qobject_cast<ReportPreview*>(d)->report()->fileName();
            return 0;
        });
        e->BitBtn2Click();
        QVERIFY(env.ui.unexpected.isEmpty());
        QVERIFY(shownTemplate.endsWith("report/st.rmf"));
        const auto row = printRow();
        QCOMPARE(row["djh"], e->header().number->text());
        QCOMPARE(row["dwmc"], QString("张三"));
        QCOMPARE(row["gg1"], QString("钢琴课"));
        QCOMPARE(row["sl1"], QString("2.50"));
        QCOMPARE(row["dj1"], QString("40"));
        QCOMPARE(row["je1"], QString("100"));
        QCOMPARE(row["zk1"], QString()); // a discount of 0
        QCOMPARE(row["zk2"], QString("1"));
        QCOMPARE(row["je2"], QString("29"));
        QCOMPARE(row["sl6"], QString());
        QCOMPARE(row["dj6"], QString("5"));
        QCOMPARE(row["je6"], QString());
        QCOMPARE(row["sl3"], QString()); // filled with "0" on the page, printed empty
        QCOMPARE(namedChild<QLineEdit>(e, "Edit21")->text(), QString("0"));
        // Totals print with two decimals. The capitals column comes from the same shared
        // conversion, applied to the plain total.
        QCOMPARE(row["hjje"], QString("129.00"));
        QCOMPARE(row["zjedx"], AmountToChineseCapitals("129"));
        QCOMPARE(row["sskje"], QString("实收金额:100.00"));
        QCOMPARE(row["wfkje"], QString("29.00"));
        QCOMPARE(row["drq"], QString("2026-03-05"));
        QCOMPARE(row["nf"], QString("2026"));
        QCOMPARE(row["yf"], QString("03"));
        QCOMPARE(row["rr"], QString("05"));
        QCOMPARE(row["bt"], QString("阳光培训收据"));
        QCOMPARE(row["ewje"], QString("0"));
        QCOMPARE(row["skfs"], QString("现金"));
        QCOMPARE(row["bjmc"], QString("三(2)班"));
        QCOMPARE(row["crkbz"], QString("出库单"));
        QCOMPARE(row["zbz"], QString("下周补齐"));
        QCOMPARE(row["hjsl"], QString("0"));
        // Closed without printing: nothing saved, the page still holds the receipt.
        QCOMPARE(env.count("x_djb"), 0);
        QCOMPARE(e->header().student->text(), QString("张三"));
    }

    // Line one is 1 × 10 less a discount of 30, which gives -20. The other item lines are cleared,
    // so the total is -20 and the capitals column prints empty.
    void negativeTotalPrintsNoCapitals() {
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        typeReceipt(e);
        namedChild<QLineEdit>(e, "Edit10")->clear();
        namedChild<QLineEdit>(e, "Edit14")->clear();
        namedChild<QLineEdit>(e, "Edit15")->clear();
        namedChild<QLineEdit>(e, "Edit7")->setText("1");
        namedChild<QLineEdit>(e, "Edit8")->setText("10");
        namedChild<QLineEdit>(e, "Edit94")->setText("30");
        QCOMPARE(e->header().total->text(), QString("-20"));
        env.ui.dialogs.enqueue([](QDialog*) { return 0; });
        e->BitBtn2Click();
        const auto row = printRow();
        QCOMPARE(row["zjedx"], QString());
        QCOMPARE(row["hjje"], QString("-20.00"));
        QCOMPARE(row["je1"], QString("-20"));
        QCOMPARE(row["zk1"], QString("30"));
    }

    // The expected text rounds the typed decimal half away from zero. 1.005 and 2.675 round up
    // even though their nearest doubles lie below the half cent. -0.004 prints "0.00", not
    // "-0.00".
    void receivedPrintsWithTwoDecimals_data() {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("printed");
        QTest::newRow("whole") << "300"
                               << "300.00";
        QTest::newRow("no rounding") << "12345678.9"
                                     << "12345678.90";
        QTest::newRow("half cent up") << "1.005"
                                      << "1.01";
        QTest::newRow("half cent up, nearest double below") << "2.675"
                                                            << "2.68";
        QTest::newRow("below half cent") << "2.6749"
                                         << "2.67";
        QTest::newRow("negative half cent") << "-1.005"
                                            << "-1.01";
        QTest::newRow("negative rounds to zero") << "-0.004"
                                                 << "0.00";
        QTest::newRow("tiny") << "0.00001"
                              << "0.00";
    }
    void receivedPrintsWithTwoDecimals() {
        QFETCH(QString, received);
        QFETCH(QString, printed);
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        typeReceipt(e);
        e->header().received->setText(received);
        env.ui.dialogs.enqueue([](QDialog*) { return 0; });
        e->BitBtn2Click();
        QCOMPARE(printRow()["sskje"], "实收金额:" + printed);
    }

    void layoutChoosesTheTemplate_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("file");
        QTest::newRow("2") << "2"
                           << "st.rmf";
        QTest::newRow("3") << "3"
                           << "st3.rmf";
        QTest::newRow("4") << "4"
                           << "st4.rmf";
        QTest::newRow("5") << "5"
                           << "st5.rmf";
        QTest::newRow("empty") << ""
                               << "st5.rmf";
        QTest::newRow("02") << "02"
                            << "st5.rmf";
        QTest::newRow("other") << "A4"
                               << "st5.rmf";
    }
    // Only the exact layout texts "3", "4" and "5" select their own files and "2" selects st.rmf.
    // Anything else, including "" and "02", falls back to st5.rmf. The notices go into memo12 and
    // memo13 for every layout.
    void layoutChoosesTheTemplate() {
        QFETCH(QString, layout);
        QFETCH(QString, file);
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        AppGlobal->strdydx = layout;
        AppGlobal->strjxz1 = "须知一";
        AppGlobal->strjxz2 = "须知二";
        typeReceipt(e);
        QString shown;
        QString notices;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            Report* r = qobject_cast<ReportPreview*>(d)->report();
            shown = r->fileName();
            notices = r->FindObject("memo12")->text + "|" + r->FindObject("memo13")->text;
            return 0;
        });
        e->BitBtn2Click();
        QCOMPARE(shown, env.path("report/" + file));
        QCOMPARE(notices, QString("须知一|须知二"));
    }

    // Each row spoils one header field. The date check also refuses a month of 13.
    void checksRefuseBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << ""
                                 << "张三"
                                 << "100"
                                 << "填单日期不能为空！";
        QTest::newRow("no name") << "2026-03-05"
                                 << ""
                                 << "100"
                                 << "单位不能为空！";
        QTest::newRow("no received") << "2026-03-05"
                                     << "张三"
                                     << ""
                                     << "实收金额不能为空,可以填0";
        QTest::newRow("bad date") << "2026-13-05"
                                  << "张三"
                                  << "100"
                                  << "'2026-13-05' 不是有效的日期，日期请按 yyyy-MM-dd 填写";
    }
    void checksRefuseBeforeAnythingIsWritten() {
        QFETCH(QString, date);
        QFETCH(QString, name);
        QFETCH(QString, received);
        QFETCH(QString, message);
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        env.exec("insert into x_djbdy(dwmc) values('上一张')");
        typeReceipt(e);
        e->header().date->setText(date);
        e->header().student->setText(name);
        e->header().received->setText(received);
        // The row seeded as '上一张' must survive, which shows that each refusal comes before the
        // print table is rewritten.
        QVERIFY(!FeebookApplication::guarded([&] { e->BitBtn2Click(); }));
        QCOMPARE(env.ui.lastText(), message);
        QCOMPARE(printRow()["dwmc"], QString("上一张"));
        QCOMPARE(namedChild<QLineEdit>(e, "Edit21")->text(), QString()); // no zero-fill either
    }

    void zeroReceivedAsksBeforePrinting() {
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        env.exec("insert into x_djbdy(dwmc) values('上一张')");
        typeReceipt(e);
        e->header().received->setText("0");
        // Answering no to the zero-received question stops the print before the print table is
        // touched.
        env.ui.answers.enqueue(false);
        e->BitBtn2Click();
        QCOMPARE(env.ui.lastText(), QString("实收金额为0,您确定还要打印吗？"));
        QCOMPARE(env.ui.shown.last().title, QString("询问"));
        QCOMPARE(printRow()["dwmc"], QString("上一张"));

        // Yes: the preview opens and its Print saves without a further question.
        env.ui.clear();
        // After yes, only the one question appears. Print in the preview then saves the receipt
        // without asking again.
        env.ui.answers.enqueue(true);
        env.ui.dialogs.enqueue(previewPrints({printToPdf(env.path("p.pdf"))}, env));
        e->BitBtn2Click();
        QCOMPARE(env.ui.texts(), QStringList{"实收金额为0,您确定还要打印吗？"});
        QCOMPARE(env.count("x_djb", "dwmc='张三'"), 1);
        QVERIFY(QFile::exists(env.path("p.pdf")));
    }

    // 打印并保存 prints the owed amount the page shows, and that is what the save stores.
    void printedOwedIsTheStoredOne_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("printedReceived");
        QTest::addColumn<QString>("printedOwed");
        QTest::newRow("two decimals") << "123.45"
                                      << "100"
                                      << "23.45"
                                      << "100.00"
                                      << "23.45";
        QTest::newRow("one cent") << "10.01"
                                  << "10"
                                  << "0.01"
                                  << "10.00"
                                  << "0.01";
        QTest::newRow("binary rest") << "6.44"
                                     << "6.01"
                                     << "0.43"
                                     << "6.01"
                                     << "0.43";
        // 100.005 prints as 100.01, and the owed amount is 123.45 − 100.01 = 23.44. The stored and
        // printed values follow the rounded amount received, not the typed one.
        QTest::newRow("received with a half cent") << "123.45"
                                                   << "100.005"
                                                   << "23.44"
                                                   << "100.01"
                                                   << "23.44";
    }
    void printedOwedIsTheStoredOne() {
        QFETCH(QString, price);
        QFETCH(QString, received);
        QFETCH(QString, shown);
        QFETCH(QString, printedReceived);
        QFETCH(QString, printedOwed);
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        e->header().date->setText("2026-03-05");
        e->header().student->setText("张三");
        namedChild<QLineEdit>(e, "Edit3")->setText("钢琴课");
        namedChild<QLineEdit>(e, "Edit7")->setText("1");
        namedChild<QLineEdit>(e, "Edit8")->setText(price);
        e->header().received->setText(received);
        QCOMPARE(e->header().owed->text(), shown);
        const QString number = e->header().number->text();
        env.ui.dialogs.enqueue(previewPrints({printToPdf(env.path("receipt.pdf"))}, env));
        e->BitBtn2Click();
        const auto row = printRow();
        QCOMPARE(row["sskje"], "实收金额:" + printedReceived);
        QCOMPARE(row["wfkje"], printedOwed);
        // The stored received, stored owed and payment amounts must equal what was printed.
        QCOMPARE(env.scalar("select sskje from x_djb where djh=?", {number}).toDouble(),
                 printedReceived.toDouble());
        QCOMPARE(env.scalar("select wfkje from x_djb where djh=?", {number}).toDouble(),
                 printedOwed.toDouble());
        QCOMPARE(env.scalar("select hkje from x_hkb where qkdh=?", {number}).toDouble(),
                 printedReceived.toDouble());
    }

    void printFromPreviewSavesOnceThenPrints() {
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        typeReceipt(e);
        const QString number = e->header().number->text();
        int savedWhenDialogShown = -1;
        // Counts stored receipts when the print dialog appears. 0 means the save happens only
        // after the dialog is accepted.
        auto first = [&](QPrinter* p) {
            savedWhenDialogShown = env.count("x_djb");
            return printToPdf(env.path("first.pdf"))(p);
        };
        QStringList shown;
        env.ui.dialogs.enqueue(
            previewPrints({cancelPrint(), first, printToPdf(env.path("second.pdf"))}, env, &shown));
        e->BitBtn2Click();
        QVERIFY(env.ui.unexpected.isEmpty());
        // Cancel: nothing saved or printed. OK: saved (not yet when the dialog showed), then printed.
        QCOMPARE(savedWhenDialogShown, 0);
        QCOMPARE(env.count("x_djb", QString("djh='%1' and dwmc='张三'").arg(number)), 1);
        QCOMPARE(env.count("x_djb"), 1);
        const QString text = pdfText(env.path("first.pdf"));
        QVERIFY2(text.contains("张三") && text.contains(number), qPrintable(text));
        // The second Print reaches the save with the new, empty receipt: refused, nothing printed.
        QCOMPARE(env.ui.lastText(), QString("学生姓名不能为空，或您已经打印过了，请先关闭打印界面！"));
        QVERIFY(!QFile::exists(env.path("second.pdf")));
        // The preview kept showing the printed receipt while the page started a new one.
        QCOMPARE(shown, (QStringList{"张三", "张三", "张三"}));
        QCOMPARE(e->header().student->text(), QString());
        QVERIFY(e->header().number->text() != number);
    }
    // Another copy stored a receipt under the number the preview shows: the receipt is stored
    // under the next number, and that is the number printed.
    // The save belongs to the receipt's own preview: a report previewed after it, the receipt
    // still on the page, prints without saving anything.
    void laterPreviewPrintsWithoutSavingTheReceipt() {
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        typeReceipt(e);
        env.ui.dialogs.enqueue([](QDialog*) { return int(QDialog::Rejected); });
        e->BitBtn2Click();
        QCOMPARE(env.count("x_djb"), 0);

        // A second report is previewed and printed after the receipt's preview closed unprinted.
        // Its Print must not save the receipt that is still on the page.
        Report other;
        other.loadForPrint(env.path("report/stptf.rmf"));
        other.PrepareReport();
        env.ui.dialogs.enqueue(previewPrints({printToPdf(env.path("other.pdf"))}, env));
        other.ShowReport();
        QVERIFY(env.ui.unexpected.isEmpty());
        QVERIFY(env.ui.errors().isEmpty());
        QVERIFY(QFile::exists(env.path("other.pdf")));
        QCOMPARE(env.count("x_djb"), 0);
        QCOMPARE(env.count("x_hkb"), 0);
        QCOMPARE(e->header().student->text(), QString("张三"));
    }

    void printedReceiptCarriesTheStoredNumber() {
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        typeReceipt(e);
        const QString shown = e->header().number->text();
        // The stored number keeps the first eight characters of the shown one, and its last three
        // "001" become "002".
        const QString stored = shown.left(8) + "002";
        QCOMPARE(shown.right(3), QString("001"));
        QStringList numbersShown;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* preview = qobject_cast<ReportPreview*>(d);
            numbersShown << preview->report()->pages().value(0).value("djh");
            // Inserting the shown number before Print acts as another copy that took it first. The
            // save then has to move to the next number.
            env.exec("insert into x_djb(djh,drq,dwmc) values(?,'2026-03-05','甲')", {shown});
            env.ui.printDialogs.enqueue(printToPdf(env.path("p.pdf")));
            FeebookApplication::guarded([&] { preview->PreviewPrint(); });
            numbersShown << preview->report()->pages().value(0).value("djh");
            return int(QDialog::Rejected);
        });
        e->BitBtn2Click();
        QVERIFY(env.ui.unexpected.isEmpty());
        QCOMPARE(env.ui.texts(),
                 QStringList{QString("单据号 %1 已被占用，本单据已保存为 %2。").arg(shown, stored)});
        QCOMPARE(env.count("x_djb", "djh='" + stored + "' and dwmc='张三'"), 1);
        QCOMPARE(env.count("x_djb", "djh='" + shown + "' and dwmc='甲'"), 1);
        const QString text = pdfText(env.path("p.pdf"));
        // The PDF must carry only the stored number.
        QVERIFY2(text.contains(stored) && !text.contains(shown), qPrintable(text));
        // The preview shows what was printed.
        QCOMPARE(numbersShown, (QStringList{shown, stored}));
        QCOMPARE(printRow()["djh"], stored);
    }

    // A template put into the program folder that is missing, incomplete or asks for more than a
    // template may (copies, objects, paper, type enough to hang the preview or fill the memory).
    void missingOrIncompleteTemplatePrintsNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "no file"
                                      << "报表模板文件不存在";
        QTest::newRow("a pipe") << "pipe"
                                << "不是普通文件";
        QTest::newRow("no memo12") << "memo12"
                                   << "缺少对象 memo12";
        QTest::newRow("no memo13") << "memo13"
                                   << "缺少对象 memo13";
        QTest::newRow("2147483647 copies") << "copies"
                                           << "超出范围：份数为 2147483647（允许 0 至 99）";
        QTest::newRow("1001 objects") << "objects"
                                      << "超出范围：对象个数为 1001（允许 0 至 1000）";
        QTest::newRow("a million objects") << "million"
                                           << "超出范围：文件大于";
        QTest::newRow("paper ten kilometres wide") << "paper"
                                                   << "超出范围：纸张宽为 10000000（允许 0 至 2000）";
        QTest::newRow("type a million points high")
            << "type"
            << "超出范围：第 1 个对象的字号为 1000000（允许 0 至 200）";
    }
    void missingOrIncompleteTemplatePrintsNothing() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TestEnv env;
        env.copyReports();
        const QString path = env.path("report/st.rmf");
        ReportTemplate t;
        QString error;
        // The template is loaded first so that each damage is applied to a file that is otherwise
        // valid.
        QVERIFY(t.load(path, &error));
        QJsonObject root = QJsonDocument::fromJson(t.toJson()).object();
        QByteArray written;
        if (damage == "memo12" || damage == "memo13") {
            t.objects.removeIf([&](const ReportObject& o) { return o.name == damage; });
            written = t.toJson();
        } else if (damage == "copies") {
            // 2147483647 is the largest 32-bit int; the check must reject it against its limit of
            // 99.
            root["copies"] = QJsonObject{{"count", 2147483647}, {"offset", 10}};
        } else if (damage == "objects") {
            QJsonArray objects = root["objects"].toArray();
            // Copies of the first object are appended until there are 1001, one more than allowed.
            while (objects.size() < 1001)
                objects.append(objects.first());
            root["objects"] = objects;
        } else if (damage == "million") {
            // This builds 999999 "{}," entries plus a last "{}", so one million objects. The
            // expected message is the size limit, so the file is refused for its size.
            written = "{\"format\": \"feebook-report\", \"objects\": [" + QByteArray("{},").repeated(999999) +
                      "{}]}";
        } else if (damage == "paper") {
            QJsonObject page = root["page"].toObject();
            page["width"] = 1e7;
            root["page"] = page;
        } else if (damage == "type") {
            QJsonArray objects = root["objects"].toArray();
            QJsonObject first = objects.first().toObject();
            first["size"] = 1e6;
            objects.replace(0, first);
            root["objects"] = objects;
        }
        if (damage == "no file" || damage == "pipe") {
            QFile::remove(path);
            // A FIFO with no writer would block a read on open. The check has to refuse it as not
            // a regular file before reading it.
            if (damage == "pipe") QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else {
            // Only the memo and million cases set written directly; the other JSON edits are
            // serialized from root here.
            if (written.isEmpty()) written = QJsonDocument(root).toJson();
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(written);
        }
        TFormmain* w = env.startMainWindow();
        EntryPage* e = w->entryPage();
        typeReceipt(e);
        // Both print-and-save and direct print must refuse with a message that names st.rmf and
        // opens no preview or print dialog.
        for (auto run : {&EntryPage::BitBtn2Click, &EntryPage::prtClick}) {
            env.ui.clear();
            QVERIFY(!FeebookApplication::guarded([&] { (e->*run)(); }));
            QVERIFY2(env.ui.lastText().contains(message), qPrintable(env.ui.lastText()));
            QVERIFY(env.ui.lastText().contains("st.rmf"));
            QVERIFY(env.ui.unexpected.isEmpty()); // no preview, no print dialog
        }
        QCOMPARE(env.count("x_djb"), 0);
        // The print table already holds 张三, so it is filled before the template is checked.
        QCOMPARE(printRow()["dwmc"], QString("张三"));
    }

    void makeUpPrintWritesTheMakeUpColumns_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("sskje");
        QTest::addColumn<QString>("wfkje");
        QTest::newRow("amounts") << "150"
                                 << "50"
                                 << "补缴金额:150.00"
                                 << "50.00";
        QTest::newRow("no amounts") << ""
                                    << ""
                                    << "补缴金额:0.00"
                                    << "0.00";
    }
    void makeUpPrintWritesTheMakeUpColumns() {
        QFETCH(QString, amount);
        QFETCH(QString, remaining);
        QFETCH(QString, sskje);
        QFETCH(QString, wfkje);
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        typeReceipt(e);
        e->biniClick();
        env.ui.printDialogs.enqueue(printToPdf(env.path("makeup.pdf")));
        // The make-up print uses its own amount, remaining amount and date. Empty amounts print as
        // 0.00, and nothing is stored.
        e->printMakeUp({amount, remaining, QDate(2026, 4, 9)});
        QVERIFY(env.ui.unexpected.isEmpty());
        const auto row = printRow();
        QCOMPARE(row["bt"], QString("收据收据专用票据 补缴单"));
        QCOMPARE(row["sskje"], sskje);
        QCOMPARE(row["wfkje"], wfkje);
        // drq takes today's date, while the year, month and day columns come from the date passed
        // to printMakeUp.
        QCOMPARE(row["drq"], QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(row["nf"] + row["yf"] + row["rr"], QString("20260409"));
        QCOMPARE(row["ewje"], QString("<null>"));
        QCOMPARE(row["skfs"], QString("<null>"));
        QCOMPARE(row["sl1"], QString("2.50"));
        QCOMPARE(env.count("x_djb"), 0); // printed, not saved
        QVERIFY(pdfText(env.path("makeup.pdf")).contains("补缴单"));
    }

    void directPrintWithoutMakeUpUsesTheReceiptValues() {
        TestEnv env;
        env.copyReports();
        TFormmain* w = env.startMainWindow();
        EntryPage* e = w->entryPage();
        typeReceipt(e);
        // Dated by the last print-and-save, its preview closed here.
        e->header().date->setText("2026-04-09");
        // A print-and-save dated 2026-04-09 whose preview closes unprinted. Its date is what the
        // direct print below uses.
        env.ui.dialogs.enqueue([](QDialog*) { return int(QDialog::Rejected); });
        e->BitBtn2Click();
        e->header().date->setText("2026-03-05");
        e->header().owed->clear();
        env.ui.printDialogs.enqueue(cancelPrint());
        e->prtClick();
        QVERIFY(env.ui.unexpected.isEmpty());
        const auto row = printRow();
        QCOMPARE(row["bt"], QString("收据收据专用票据"));
        QCOMPARE(row["sskje"], QString("实收金额:100.00"));
        // The direct print fills the empty owed field with "0" on the page before printing it as
        // 0.00.
        QCOMPARE(e->header().owed->text(), QString("0"));
        QCOMPARE(row["wfkje"], QString("0.00"));
        // The date parts come from the earlier print-and-save, not from the page's current date.
        QCOMPARE(row["nf"] + row["yf"] + row["rr"], QString("20260409"));

        // Empty numeric fields are not zero-filled here: they stop the print.
        env.ui.clear();
        // Clearing one numeric field makes the direct print fail with exactly one error and no
        // dialog.
        namedChild<QLineEdit>(e, "Edit28")->clear();
        QVERIFY(!FeebookApplication::guarded([&] { e->prtClick(); }));
        QCOMPARE(env.ui.errors().size(), 1);
        QVERIFY(env.ui.unexpected.isEmpty());
    }

    void designOpensTheLayoutsTemplateWithoutNotices() {
        TestEnv env;
        env.copyReports();
        EntryPage* e = env.startMainWindow()->entryPage();
        AppGlobal->strdydx = "3";
        QString file, notice;
        QStringList columns;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* des = qobject_cast<ReportDesigner*>(d);
            file = des->fileName();
            // In the designer memo12 stays empty; notices are filled in only for printing.
            notice = des->work().FindObject("memo12")->text;
            auto* cb = d->findChild<QComboBox*>("cbColumns");
            for (int i = 0; i < cb->count(); ++i)
                columns << cb->itemText(i);
            return 0;
        });
        e->BitBtn23Click();
        QCOMPARE(file, env.path("report/st3.rmf"));
        QCOMPARE(notice, QString());
        QVERIFY(columns.contains("dwmc") && columns.contains("zjedx"));
        QCOMPARE(e->header().type->currentText(), QString("出库单"));

        // A missing template is designed from a blank page and saved under its name.
        QFile::remove(env.path("report/st3.rmf"));
        // With st3.rmf gone, the designer starts blank. One text object is added and saved under
        // the layout's file name.
        env.ui.dialogs.enqueue([](QDialog* d) {
            auto* des = qobject_cast<ReportDesigner*>(d);
            des->addObject(ReportObject::Text);
            des->save();
            return 0;
        });
        e->BitBtn23Click();
        ReportTemplate saved;
        QString error;
        QVERIFY(saved.load(env.path("report/st3.rmf"), &error));
        // The saved template is bound to the dataset qkdst_s.
        QCOMPARE(saved.dataset, QString("qkdst_s"));
        QCOMPARE(saved.objects.size(), 1);
    }

    void printingNeedsTheEntryPermission() {
        TestEnv env;
        env.copyReports();
        // This operator's rights are only "审核|", without the entry permission.
        env.addOperator("007", "pw", "审核|");
        EntryPage* e = env.startMainWindow("007", "pw")->entryPage();
        typeReceipt(e);
        for (auto run : {&EntryPage::BitBtn2Click, &EntryPage::BitBtn23Click}) {
            env.ui.clear();
            QVERIFY(!FeebookApplication::guarded([&] { (e->*run)(); }));
            QCOMPARE(env.ui.texts(), QStringList{"您没有此权限！"});
        }
        // The print table stays empty, so both refusals come before anything is written to it.
        QCOMPARE(env.count("x_djbdy"), 0);
    }
};

FEEBOOK_TEST_MAIN(TestReceiptPrint)
#include "tst_receiptprint.moc"
