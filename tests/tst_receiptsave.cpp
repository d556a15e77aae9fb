/*
 * Drives the receipt entry page end to end against a test database. Each case builds its own
 * TestEnv, types a receipt into the page through the helpers in the anonymous namespace, presses
 * one of the save buttons, and then checks the stored tables and what the scripted UI showed. The
 * helpers row and rows read through the connection named by Tdbhouse::ConnectionName, while
 * env.count, env.scalar and env.exec come from TestEnv. Cases that save a stored receipt again
 * first store one, then put it back on the page through holdForChange or through the receipt
 * query's reload, and only then retype and save. Messages the page raises collect in env.ui, which
 * a case clears right before the press it checks; questions are answered from env.ui.answers.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "core/text/Numbers.h"
#include "core/text/Pinyin.h"
#include "frame/TFormmain.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The header date fillHeader types unless a case passes another one; stored header, line and
// payment dates are compared against it.
const QString Date = "2024-03-07";
// The question a BitBtn3 save asks when the received amount is zero; zeroReceived expects exactly
// this text and nothing else.
const QString Ask = "实收金额为0,您确定还要保存吗？";

// One row of a statement as column -> value.
QVariantMap row(const QString& sql, const QVariantList& params = {}) {
    // Bind values are added positionally, one for each ? in the order given, on the connection
    // named by Tdbhouse::ConnectionName.
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec() || !q.next()) return {};
    QVariantMap out;
    // Only the first row is read, so callers that need a particular row order their query, as the
    // x_hkb reads with order by zddh do.
    for (int i = 0; i < q.record().count(); ++i)
        out[q.record().fieldName(i)] = q.value(i);
    return out;
}

// Every row of a statement as column=value texts, leaving out the columns named.
QStringList rows(const QString& sql, const QVariantList& params = {}, const QStringList& except = {}) {
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    QStringList out;
    // A failing statement yields one entry holding the error text, so comparing two results shows
    // the error instead of two equal empty lists.
    if (!q.exec()) return {q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        // Columns named in except are dropped, so two saves can be compared where only those
        // columns may differ. NULL is spelled out so it never equals an empty string.
        for (int i = 0; i < q.record().count(); ++i)
            if (!except.contains(q.record().fieldName(i)))
                cells << q.record().fieldName(i) + "=" +
                             (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        // Each row becomes one space-joined string, so a failing list comparison prints the whole
        // differing row.
        out << cells.join(' ');
    }
    return out;
}

// The receipt's texts field by field, each with its name, so a comparison names what differs.
QStringList described(const ReceiptSave::Texts& t) {
    // Number and date come first, then each field of ReceiptSave::fields() under its column name,
    // read through the pointer to member f.text.
    QStringList d{"number=" + t.number, "date=" + t.date};
    for (const ReceiptSave::Field& f : ReceiptSave::fields())
        d << QLatin1String(f.column) + "=" + t.*f.text;
    // The four amounts follow the table fields, so a lost total or received amount is named as
    // well.
    d << "total=" + t.total << "totalQuantity=" + t.totalQuantity << "received=" + t.received
      << "owed=" + t.owed;
    // Each of the SlotCount slots becomes one entry: its 1-based number, then its eight values
    // separated by |, so a value lost or moved between slots shows in that slot's entry.
    for (int s = 0; s < ReceiptSave::SlotCount; ++s) {
        const ReceiptSave::Slot& l = t.items[s];
        d << QStringLiteral("line %1: %2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(s + 1)
                 .arg(l.name, l.model, l.remark, l.unit, l.quantity, l.price, l.amount, l.discount);
    }
    return d;
}

// What the control of a field of the receipt's table shows, found by its objectName.
QString shown(const EntryPage* p, const ReceiptSave::Field& f) {
    // findChild searches all descendants of the page by objectName, so the control need not be a
    // direct child.
    const QWidget* control = p->findChild<QWidget*>(f.control);
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->toPlainText();
    // Any other or missing control yields a text that names it, so a failing comparison points at
    // the control.
    return QStringLiteral("no control ") + f.control;
}

// A file that cannot be opened reads as an empty array; failingSaveChangesNothing verifies the
// database file reads non-empty before it relies on the comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The page with the main window around it, logged in as the administrator.
EntryPage* startPage(TestEnv& env) {
    // Uses the default login of TestEnv::startMainWindow; refusesWithoutPermission passes another
    // operator instead.
    return env.startMainWindow()->entryPage();
}

// Types a student and the people and lists of a receipt; the number stays the one drawn.
void fillHeader(EntryPage* p, const QString& date = Date) {
    // Every header field is overwritten, so a case can call this again to start the next receipt;
    // the number field is never touched, so the number the page drew is the one saved.
    p->header().date->setText(date);
    p->header().student->setText("张三");
    p->header().parent->setText("张父");
    p->header().phone->setText("13800000000");
    p->header().qq->setText("123456");
    p->header().sex->setCurrentText("男");
    p->header().school->setCurrentText("实验小学");
    p->header().grade->setCurrentText("三年级");
    p->header().className->setCurrentText("三(2)班");
    p->header().term->setCurrentText("2024春");
    p->header().method->setCurrentText("现金");
    p->header().payee->setCurrentText("李老师");
    p->header().preparer->setCurrentText("王老师");
    p->header().memo->setPlainText("备注");
}

// Types an item into line k. The amount is typed as well, equal to what the page computes.
void fillLine(EntryPage* p, int k, const QString& name, double quantity, double price) {
    // Lines are numbered from 1, as EntryPage::line takes them.
    const EntryPage::ReceiptLine& l = p->line(k);
    l.name->setText(name);
    l.quantity->setText(QString::number(quantity));
    l.price->setText(QString::number(price));
    // The amount is typed as well, so slots whose amount the page does not compute still carry
    // one; 2 and 150 type 300.
    l.amount->setText(QString::number(quantity * price));
}

// Types total and received and, when received is not empty, owed as total less received: 800 and
// "500" type 300.
void fillAmounts(EntryPage* p, double total, const QString& received) {
    p->header().total->setText(QString::number(total));
    p->header().received->setText(received);
    // The typed owed value only mirrors the page; typedOwedIsComputedAgain shows the save computes
    // owed itself.
    if (!received.isEmpty()) p->header().owed->setText(QString::number(total - received.toDouble()));
}

// Presses onlysave when asked and BitBtn3 otherwise, inside FeebookApplication::guarded; the tests
// read its result as whether the save went through, false on every refusal they expect.
bool pressSave(EntryPage* p, bool onlysave = false) {
    const bool saved =
        FeebookApplication::guarded([&] { onlysave ? p->onlysaveClick() : p->BitBtn3Click(); });
    if (!saved) // what stopped it, for a test that expected a save
        qInfo() << static_cast<ScriptedUi*>(Ui::backend())->lastText();
    return saved;
}

// The page holding a stored receipt, as the receipt query's reload for change leaves it: with
// what it read of the receipt.
void holdForChange(EntryPage* p, const QString& number) {
    // The header typed before this call travels in t; lines and amounts are typed after it, so
    // callers always run fillHeader, then this, then fillLine and fillAmounts.
    ReceiptSave::Texts t = p->texts();
    t.number = number;
    // With reloaded set and asRead built for the stored number, the next save changes that receipt
    // rather than storing a new one, as the x_djb count of one per number shows.
    t.reloaded = true;
    t.asRead = ReceiptAsRead::stored(number);
    p->load(t);
}

// 单据查询's "修改或重打印" on one stored receipt.
bool reload(EntryPage* p, const QString& number) {
    // The query page belongs to the same main window, reached by casting the entry page's window()
    // to TFormmain.
    ReceiptQueryPage* q = static_cast<TFormmain*>(p->window())->receiptQueryPage();
    // The receipt number goes into Edit47 and Edit49 and Edit50 are emptied before the two
    // presses; afterwards the entry page is expected to hold the stored receipt.
    namedChild<QLineEdit>(q, "Edit47")->setText(number);
    namedChild<QLineEdit>(q, "Edit49")->clear();
    namedChild<QLineEdit>(q, "Edit50")->clear();
    // Both presses run in one guarded call, so an abort in either makes reload return false.
    return FeebookApplication::guarded([q] {
        q->BitBtn12Click();
        q->BitBtn15Click();
    });
}

// Shown for the save that takes the day's last receipt number and for every save refused after it;
// usedUpDayStoresNothing compares against this exact text.
const QString UsedUp = QStringLiteral("今天的单据号已用完（每天最多999张单据），不能再开新单据！");

// A stored receipt with two lines, its first payment of 500 and a later one of 100.
QString storeReceiptWithLaterPayment(TestEnv& env, EntryPage* p) {
    // Lines of 2 × 150 and 1 × 500 total 800, with 500 received, so the save stores one first
    // payment of 500 and owes 300.
    fillHeader(p);
    fillLine(p, 1, "钢琴", 2, 150);
    fillLine(p, 2, "舞蹈", 1, 500);
    fillAmounts(p, 800, "500");
    const QString number = p->header().number->text();
    // An empty result tells the caller the save was refused; both callers verify the number is not
    // empty.
    if (!pressSave(p)) return {};
    // The first payment's number is HK, six date digits, 001 and five more, sixteen characters as
    // firstSaveStoresOnePayment checks. left(11) keeps HK through 001, and appending 99999 gives a
    // sixteen-character number that sorts after the first.
    const QString first = env.scalar("select zddh from x_hkb where qkdh=?", {number}).toString();
    env.exec("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,khmc,bz,skfs) "
             "values(?,'',?,'补交',100,'2024-03-20','086','张三','应收款补交','微信')",
             {first.left(11) + "99999", number});
    // The header is brought in line with the extra payment: 500 + 100 = 600 received and 800 − 600
    // = 200 owed.
    env.exec("update x_djb set sskje=600, wfkje=200 where djh=?", {number});
    return number;
}
} // namespace

// Each slot builds its own TestEnv, so cases share no stored rows; a slot ending in _data feeds
// the slot of the same name without it.
class TestReceiptSave : public TestCases {
    Q_OBJECT
private slots:
    void refusesIncompleteReceipt_data() {
        QTest::addColumn<bool>("onlysave");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("message");
        // 仅保存 rows press BitBtn3 and onlysave rows press onlysave. BitBtn3 checks the date before
        // the student and onlysave checks the student first, and the two word the empty-received
        // refusal differently.
        QTest::newRow("仅保存: date first") << false << ""
                                            << ""
                                            << ""
                                            << "填单日期不能为空！";
        QTest::newRow("仅保存: student") << false << Date << ""
                                         << ""
                                         << "单位不能为空！";
        QTest::newRow("仅保存: received") << false << Date << "张三"
                                          << ""
                                          << "实收金额不能为空";
        QTest::newRow("onlysave: student first") << true << ""
                                                 << ""
                                                 << ""
                                                 << "学生姓名不能为空，或您已经打印过了，请先关闭打印界面！";
        QTest::newRow("onlysave: date") << true << ""
                                        << "张三"
                                        << ""
                                        << "填单日期不能为空！";
        QTest::newRow("onlysave: received") << true << Date << "张三"
                                            << ""
                                            << "实收金额不能为空,可以填0";
    }
    // Each row empties some of date, student and received after a full header, and expects only
    // the message of the first check that fails.
    void refusesIncompleteReceipt() {
        QFETCH(bool, onlysave);
        QFETCH(QString, date);
        QFETCH(QString, student);
        QFETCH(QString, received);
        QFETCH(QString, message);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        // These override what fillHeader typed, so each row empties exactly the fields it gives as
        // empty strings.
        p->header().date->setText(date);
        p->header().student->setText(student);
        p->header().received->setText(received);
        // The default payee before the press; a refused save must leave it as it was.
        const QString payee = AppGlobal->str_crkr;
        // Cleared so only the messages of this press are compared.
        env.ui.clear();

        QVERIFY(!pressSave(p, onlysave));
        QCOMPARE(env.ui.texts(), QStringList{message});
        QCOMPARE(env.ui.shown.first().kind, QString("message"));
        // No header, payment, student or catalogue row is written by a refused save.
        QCOMPARE(env.count("x_djb") + env.count("x_hkb") + env.count("x_dwmcb") + env.count("x_spb"), 0);
        QCOMPARE(AppGlobal->str_crkr, payee);
        // The receipt type is still 出库单 after the refusal.
        QCOMPARE(p->header().type->currentText(), QString("出库单"));
        QCOMPARE(namedChild<QLineEdit>(p, "Edit95")->text(),
                 QString()); // no zero fill before the checks pass
    }

    // A line with an amount but no name counts in the total, yet would be stored as no line: each
    // save refuses it, naming the line, before anything is stored or the paper shown. A line that
    // comes to no amount stays as it is.
    void refusesUnnamedLineWithAnAmount_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        // In each refused row quantity × price is not zero: 1 × 200, 2 × 50 and 1 × 0.5. The last
        // row has no price and so no amount, and the save goes through.
        QTest::newRow("仅保存") << "BitBtn3" << 1 << "1"
                                << "200"
                                << "第1行学习科目/项目名称不能为空！";
        QTest::newRow("onlysave") << "onlysave" << 6 << "2"
                                  << "50"
                                  << "第6行学习科目/项目名称不能为空！";
        QTest::newRow("打印并保存") << "BitBtn2" << 3 << "1"
                                    << "0.5"
                                    << "第3行学习科目/项目名称不能为空！";
        QTest::newRow("no price, no amount") << "BitBtn3" << 2 << "3"
                                             << "" << QString();
    }
    void refusesUnnamedLineWithAnAmount() {
        QFETCH(QString, button);
        QFETCH(int, line);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, refusal);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        // The named line goes into slot 2 when the unnamed one is slot 1 and into slot 1
        // otherwise, so the two never share a slot.
        fillLine(p, line == 1 ? 2 : 1, "钢琴", 1, 100);
        p->line(line).quantity->setText(quantity);
        p->line(line).price->setText(price);
        // Received 100 matches the named line's 1 × 100.
        p->header().received->setText("100");
        env.ui.clear();

        // BitBtn2 is the print-and-save button, so its row checks the refusal comes before the
        // paper; the other two rows use the save buttons.
        const bool saved = FeebookApplication::guarded([&] {
            if (button == "BitBtn2")
                p->BitBtn2Click();
            else if (button == "onlysave")
                p->onlysaveClick();
            else
                p->BitBtn3Click();
        });
        // Saved exactly when the row expects no refusal.
        QCOMPARE(saved, refusal.isEmpty());
        QCOMPARE(env.ui.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        // A stored receipt has one header and one line row: the unnamed slot makes no line.
        QCOMPARE(env.count("x_djb"), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(env.count("x_djmxb"), refusal.isEmpty() ? 1 : 0);
        // x_djbdy stays empty in every row, refused or saved.
        QCOMPARE(env.count("x_djbdy"), 0);
        // A refused page keeps the receipt, so it can be corrected and saved.
        if (!refusal.isEmpty()) QCOMPARE(p->header().student->text(), QString("张三"));
    }

    void refusesWithoutPermission() {
        TestEnv env;
        // Operator 101 has only the rights in its string, which lack the one this save needs, so
        // the press is refused with the permission message.
        env.addOperator("101", "Pw-101", "修改删除|审核|");
        EntryPage* p = env.startMainWindow("101", "Pw-101")->entryPage();
        fillHeader(p);
        fillAmounts(p, 0, "100");
        env.ui.clear();
        QVERIFY(!pressSave(p, true));
        QCOMPARE(env.ui.texts(), QStringList{"您没有此权限！"});
        QCOMPARE(env.count("x_djb"), 0);
        QCOMPARE(p->header().student->text(), QString("张三"));
    }

    // Header, payment, amounts and student; nothing for the catalogue or the lines.
    void savesReceiptWithoutItems() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        // A total of 0 with 100 received stores owed as 0 − 100 = −100, so owed may be negative.
        fillAmounts(p, 0, "100");
        const QString number = p->header().number->text();
        // Read before the save, so the file's bytes can be shown unchanged after it.
        const QByteArray settings = fileBytes(AppGlobal->SettingsFile);

        QVERIFY(pressSave(p));
        QCOMPARE(env.count("x_djb", "djh='" + number + "'"), 1);
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        QCOMPARE(h["sskje"].toDouble(), 100.0);
        QCOMPARE(h["wfkje"].toDouble(), -100.0);
        // The received amount makes one payment row even without lines.
        QCOMPARE(env.count("x_hkb", "qkdh='" + number + "'"), 1);
        // The student is stored, though the receipt has no lines.
        QCOMPARE(env.count("x_dwmcb"), 1);
        QCOMPARE(env.count("x_spb"), 0);
        QCOMPARE(env.count("x_djmxb"), 0);
        // The defaults change in the settings object only; the file is written later.
        QCOMPARE(AppGlobal->str_crkr, QString("李老师"));
        QCOMPARE(AppGlobal->str_zdr, QString("王老师"));
        QCOMPARE(fileBytes(AppGlobal->SettingsFile), settings);
        // A new receipt has been started.
        QCOMPARE(p->header().student->text(), QString());
        QCOMPARE(p->header().total->text(), QString("0"));
        QCOMPARE(p->header().payee->currentText(), QString("李老师"));
    }

    void zeroReceived_data() {
        QTest::addColumn<bool>("onlysave");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("stored");
        // BitBtn3 asks before storing a zero received amount and stores only on Yes; onlysave
        // stores without asking.
        QTest::newRow("仅保存, No") << false << false << true << false;
        QTest::newRow("仅保存, Yes") << false << true << true << true;
        QTest::newRow("onlysave asks nothing") << true << false << false << true;
    }
    void zeroReceived() {
        QFETCH(bool, onlysave);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, stored);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        fillAmounts(p, 300, "0");
        const QString number = p->header().number->text();
        const QString payee = AppGlobal->str_crkr;
        env.ui.clear();
        // An answer is queued only for rows that expect the question.
        if (asked) env.ui.answers.enqueue(answer);

        QCOMPARE(pressSave(p, onlysave), stored);
        QCOMPARE(env.ui.texts(), asked ? QStringList{Ask} : QStringList{});
        if (asked) QCOMPARE(env.ui.shown.first().title, QString("询问"));
        // A zero received amount makes no payment row in any row.
        QCOMPARE(env.count("x_hkb"), 0);
        if (!stored) {
            QCOMPARE(env.count("x_djb") + env.count("x_djmxb") + env.count("x_dwmcb") + env.count("x_spb"),
                     0);
            QCOMPARE(AppGlobal->str_crkr, payee);
            QCOMPARE(p->header().student->text(), QString("张三"));
            QCOMPARE(namedChild<QLineEdit>(p, "Edit95")->text(),
                     QString("0")); // zero-filled before the question
            return;
        }
        // Only the stored rows reach here; a refused row has already returned.
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        QCOMPARE(h["sskje"].toDouble(), 0.0);
        // Owed is the whole 2 × 150 = 300.
        QCOMPARE(h["wfkje"].toDouble(), 300.0);
    }

    void firstSaveStoresOnePayment() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        fillLine(p, 2, "舞蹈", 1, 500);
        fillAmounts(p, 800, "500");
        const QString number = p->header().number->text();

        QVERIFY(pressSave(p));
        QCOMPARE(env.count("x_hkb"), 1);
        const QVariantMap pay = row("select * from x_hkb");
        // The first payment number begins with HK, today's date as yyMMdd and 001, and runs to
        // sixteen characters.
        QVERIFY(pay["zddh"].toString().startsWith("HK" + QDate::currentDate().toString("yyMMdd") + "001"));
        QCOMPARE(pay["zddh"].toString().size(), 16);
        // sddh is stored as an empty string, not NULL.
        QVERIFY(!pay["sddh"].isNull());
        QCOMPARE(pay["sddh"].toString(), QString(""));
        QCOMPARE(pay["qkdh"].toString(), number);
        // zy holds two spaces.
        QCOMPARE(pay["zy"].toString(), QString("  "));
        QCOMPARE(pay["hkje"].toDouble(), 500.0);
        // The payment takes the typed header date, not today's.
        QCOMPARE(pay["djrq"].toString(), Date);
        QCOMPARE(pay["czy"].toString(), QString("086"));
        QCOMPARE(pay["lxdh"].toString(), QString("13800000000"));
        QCOMPARE(pay["khmc"].toString(), QString("张三"));
        QCOMPARE(pay["bz"].toString(), QString("应收款"));
        QCOMPARE(pay["xxmc"].toString(), QString("实验小学"));
        QCOMPARE(pay["njmc"].toString(), QString("三年级"));
        QCOMPARE(pay["bjmc"].toString(), QString("三(2)班"));
        QCOMPARE(pay["skfs"].toString(), QString("现金"));

        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        QCOMPARE(h["sskje"].toDouble(), 500.0);
        QCOMPARE(h["wfkje"].toDouble(), 300.0);
        QCOMPARE(h["hjje"].toDouble(), 800.0);
        QCOMPARE(h["drq"].toString(), Date);
        QCOMPARE(h["crkbz"].toString(), QString("出库单"));
        QCOMPARE(h["ewje"].toDouble(), 0.0);
        QCOMPARE(h["zbz"].toString(), QString("备注"));
        QCOMPARE(h["xqmc"].toString(), QString("2024春"));
        // The header keeps each slot in numbered columns: slot 2's name in gg2, slot 1's amount 2
        // × 150 = 300 in je1, and empty slot 7's quantity as 0.
        QCOMPARE(h["gg2"].toString(), QString("舞蹈"));
        QCOMPARE(h["je1"].toDouble(), 300.0);
        QCOMPARE(h["sl7"].toDouble(), 0.0);
        QCOMPARE(h["shf"].toString(), QString("否"));
    }

    // Replaced header and lines; the amount received is all the receipt received: the first
    // payment takes what the later one leaves of it, the later one stays.
    void savingAgainUpdatesOnlyTheFirstPayment() {
        TestEnv env;
        EntryPage* p = startPage(env);
        // One stored receipt with payments of 500 and 100 and a header showing 600 received.
        const QString number = storeReceiptWithLaterPayment(env, p);
        QVERIFY(!number.isEmpty());

        // A new header date; the first payment must keep the date it was stored with.
        fillHeader(p, "2024-03-09");
        holdForChange(p, number);
        p->header().method->setCurrentText("支付宝");
        fillLine(p, 1, "书法", 1, 900);
        // With the later 100 still stored, received 700 leaves the first payment 700 − 100 = 600,
        // and owed becomes 900 − 700 = 200.
        fillAmounts(p, 900, "700");
        QVERIFY(pressSave(p));

        QCOMPARE(env.count("x_djb", "djh='" + number + "'"), 1);
        // The old lines are replaced: only the new line remains.
        QCOMPARE(env.scalar("select group_concat(gg) from x_djmxb where djh=?", {number}).toString(),
                 QString("书法"));
        QCOMPARE(env.count("x_hkb"), 2);
        // Ordered by zddh, the first save's payment sorts before the ...99999 one that
        // storeReceiptWithLaterPayment added.
        const QVariantMap first = row("select * from x_hkb order by zddh");
        QCOMPARE(first["hkje"].toDouble(), 600.0);
        // The new payment method goes to the first payment only; the later one keeps its own.
        QCOMPARE(first["skfs"].toString(), QString("支付宝"));
        QCOMPARE(first["djrq"].toString(), Date); // the first save's date stays
        const QVariantMap later = row("select * from x_hkb order by zddh desc");
        QCOMPARE(later["hkje"].toDouble(), 100.0);
        QCOMPARE(later["skfs"].toString(), QString("微信"));
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        QCOMPARE(h["sskje"].toDouble(), 700.0);
        QCOMPARE(h["wfkje"].toDouble(), 200.0);
        QCOMPARE(h["drq"].toString(), QString("2024-03-09"));
    }

    void savingAgainWithAmountAddsTheFirstPayment() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        fillAmounts(p, 300, "0");
        const QString number = p->header().number->text();
        // onlysave stores zero received without asking and adds no payment row.
        QVERIFY(pressSave(p, true));
        QCOMPARE(env.count("x_hkb"), 0);

        fillHeader(p);
        holdForChange(p, number);
        fillLine(p, 1, "钢琴", 2, 150);
        // Now 200 of 300 received: a first payment of 200 is added and owed becomes 100.
        fillAmounts(p, 300, "200");
        QVERIFY(pressSave(p, true));
        QCOMPARE(env.count("x_hkb", "qkdh='" + number + "' and hkje=200 and bz='应收款'"), 1);
        QCOMPARE(env.count("x_hkb"), 1);
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        QCOMPARE(h["sskje"].toDouble(), 200.0);
        QCOMPARE(h["wfkje"].toDouble(), 100.0);
    }

    // Slots 1-4 replace the catalogue entry of their name; 5-8 add one only where none exists.
    void catalogueEntries_data() {
        QTest::addColumn<QStringList>("storedPrices"); // entries of the name before the save
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<double>("catalogued");
        // Slots 1 and 3 both replace, leaving the later slot's 120. Slot 2 replaces both stored
        // entries by one at 100. Slot 5 finds the stored 80 and adds nothing. With nothing stored,
        // slot 6 adds 70. With slots 5 and 6, the first adds 90 and the second finds it.
        QTest::newRow("slots 1 and 3, one name")
            << QStringList{} << QList<int>{1, 3} << QList<double>{100, 120} << 120.0;
        QTest::newRow("slot 2 over two entries")
            << QStringList{"50", "60"} << QList<int>{2} << QList<double>{100} << 100.0;
        QTest::newRow("slot 5 keeps the stored price")
            << QStringList{"80"} << QList<int>{5} << QList<double>{90} << 80.0;
        QTest::newRow("slot 6 adds a new name")
            << QStringList{} << QList<int>{6} << QList<double>{70} << 70.0;
        QTest::newRow("slots 5 and 6, one name")
            << QStringList{} << QList<int>{5, 6} << QList<double>{90, 95} << 90.0;
        QTest::newRow("slot 7 keeps name and model")
            << QStringList{"80"} << QList<int>{7} << QList<double>{90} << 80.0;
    }
    void catalogueEntries() {
        QFETCH(QStringList, storedPrices);
        QFETCH(QList<int>, filled);
        QFETCH(QList<double>, prices);
        QFETCH(double, catalogued);
        TestEnv env;
        // Entries of the name stored before the page starts, one for each stored price.
        for (const QString& price : storedPrices)
            env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('钢琴','gq','','','',?)",
                     {price.toDouble()});
        EntryPage* p = startPage(env);
        fillHeader(p);
        double total = 0;
        for (int i = 0; i < filled.size(); ++i) {
            fillLine(p, filled[i], "钢琴", 1, prices[i]);
            // Only slots 1 to 6 count in the total; slot 7's typed amount does not.
            total += filled[i] <= 6 ? prices[i] : 0;
        }
        fillAmounts(p, total, "0");
        QVERIFY(pressSave(p, true));

        // Whatever the slots, the name ends with exactly one catalogue entry.
        QCOMPARE(env.count("x_spb"), 1);
        QCOMPARE(env.scalar("select dj from x_spb").toDouble(), catalogued);
        // Every filled slot has its line with the price typed on the page.
        QCOMPARE(env.count("x_djmxb"), int(filled.size()));
        // In every row the last price is also the highest, so max(dj) shows the last filled line
        // kept the price typed on the page.
        QCOMPARE(env.scalar("select max(dj) from x_djmxb").toDouble(), prices.last());
    }

    // The columns a line row carries depend on its slot.
    void lineColumnsBySlot_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("parentAndPhone");
        QTest::addColumn<bool>("classAndDiscount");
        // Slots 1 to 4 store parent and phone. Slots 5 and 6 leave those NULL but store class,
        // grade, method, term and discount. Slot 8 stores none of these.
        QTest::newRow("slot 1") << 1 << true << true;
        QTest::newRow("slot 4") << 4 << true << true;
        QTest::newRow("slot 5") << 5 << false << true;
        QTest::newRow("slot 6") << 6 << false << true;
        QTest::newRow("slot 8") << 8 << false << false;
    }
    void lineColumnsBySlot() {
        QFETCH(int, slot);
        QFETCH(bool, parentAndPhone);
        QFETCH(bool, classAndDiscount);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, slot, "单簧管", 2, 45);
        p->line(slot).model->setText("初级");
        p->line(slot).remark->setText("周六");
        p->line(slot).unit->setText("课时");
        // Slot 8 counts in no total, so that receipt totals 0 while its line still carries the
        // typed 2 × 45 = 90.
        fillAmounts(p, slot <= 6 ? 90 : 0, "0");
        const QString number = p->header().number->text();
        QVERIFY(pressSave(p, true));

        const QVariantMap l = row("select * from x_djmxb");
        QCOMPARE(l["djh"].toString(), number);
        QCOMPARE(l["djrq"].toString(), Date);
        QCOMPARE(l["dwmc"].toString(), QString("张三"));
        QCOMPARE(l["gg"].toString(), QString("单簧管"));
        QCOMPARE(l["xh"].toString(), QString("初级"));
        QCOMPARE(l["dw"].toString(), QString("课时"));
        QCOMPARE(l["bzsm"].toString(), QString("周六"));
        QCOMPARE(l["sl"].toDouble(), 2.0);
        QCOMPARE(l["dj"].toDouble(), 45.0);
        QCOMPARE(l["je"].toDouble(), 90.0);
        QCOMPARE(l["crkr"].toString(), QString("李老师"));
        QCOMPARE(l["zdr"].toString(), QString("王老师"));
        QCOMPARE(l["djlx"].toString(), QString("出库单"));
        // jz and lxdh are NULL exactly for the slots that do not carry them.
        QCOMPARE(l["jz"].isNull(), !parentAndPhone);
        QCOMPARE(l["lxdh"].isNull(), !parentAndPhone);
        if (parentAndPhone) QCOMPARE(l["lxdh"].toString(), QString("13800000000"));
        // The five class-and-discount columns are NULL together or set together.
        for (const char* column : {"zk", "bjmc", "njmc", "skfs", "xqmc"})
            QCOMPARE(l[column].isNull(), !classAndDiscount);
        if (classAndDiscount) {
            QCOMPARE(l["bjmc"].toString(), QString("三(2)班"));
            QCOMPARE(l["njmc"].toString(), QString("三年级"));
            QCOMPARE(l["skfs"].toString(), QString("现金"));
            QCOMPARE(l["xqmc"].toString(), QString("2024春"));
            QCOMPARE(l["zk"].toDouble(), 0.0);
        }
        const QVariantMap e = row("select * from x_spb");
        QCOMPARE(e["pyzjh"].toString(), QString("dhg")); // an item: 单 reads dān, not the surname shàn
        QCOMPARE(e["xh"].toString(), QString("初级"));
        QCOMPARE(e["pm"].toString(), QString("周六"));
        QCOMPARE(e["dw"].toString(), QString("课时"));
        QCOMPARE(e["dj"].toDouble(), 45.0);
    }

    // A line without a name and without an amount (one with an amount is refused) is no line; what
    // it holds stays in the header's slot.
    void emptyNameMakesNoLine() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        // Slot 2 gets a quantity and a discount but no name or price, so its amount stays 0 and
        // the save does not refuse it.
        p->line(2).quantity->setText("2");
        p->line(2).discount->setText("5");
        p->header().received->setText("0");
        const QString number = p->header().number->text();
        QVERIFY(pressSave(p, true));
        QCOMPARE(env.count("x_djmxb"), 0);
        QCOMPARE(env.count("x_spb"), 0);
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        // The header still keeps what slot 2 held: an empty name, quantity 2 and discount 5.
        QCOMPARE(h["gg2"].toString(), QString(""));
        QCOMPARE(h["sl2"].toDouble(), 2.0);
        QCOMPARE(h["zk2"].toDouble(), 5.0);
        QCOMPARE(h["je2"].toDouble(), 0.0);
        QCOMPARE(h["hjje"].toDouble(), 0.0);
    }

    // One row per name and class, whatever the number of saves; a stored row is never changed.
    void studentStoredOnce_data() {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("storedBefore");
        // Name and class together pick the row. An empty class and a name of blanks are each
        // stored once like any other.
        QTest::newRow("new student") << "张三"
                                     << "三(2)班" << false;
        QTest::newRow("stored student") << "张三"
                                        << "三(2)班" << true;
        QTest::newRow("empty class") << "张三"
                                     << "" << false;
        QTest::newRow("name of blanks") << "  "
                                        << "三(2)班" << false;
    }
    void studentStoredOnce() {
        QFETCH(QString, student);
        QFETCH(QString, className);
        QFETCH(bool, storedBefore);
        TestEnv env;
        // A stored row with another parent, phone and sex, which the saves must leave unchanged.
        if (storedBefore)
            env.exec("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) "
                     "values(?,'zs','旧家长','000','','女','','',?)",
                     {student, className});
        // A row of the same name in another class, so a lookup on the name alone would find a row
        // and add none.
        env.exec("insert into x_dwmcb(dwmc,pyzjh,bjmc) values(?,'x','四(1)班')", {student});
        EntryPage* p = startPage(env);
        // Two saves of the same student, to show the second adds no row.
        for (int save = 0; save < 2; ++save) {
            fillHeader(p);
            p->header().student->setText(student);
            p->header().className->setCurrentText(className);
            fillAmounts(p, 0, "0");
            QVERIFY(pressSave(p, true));
        }
        QCOMPARE(
            env.scalar("select count(*) from x_dwmcb where dwmc=? and bjmc=?", {student, className}).toInt(),
            1);
        const QVariantMap s = row("select * from x_dwmcb where dwmc=? and bjmc=?", {student, className});
        if (storedBefore) {
            QCOMPARE(s["jz"].toString(), QString("旧家长"));
            QCOMPARE(s["xb"].toString(), QString("女"));
            return;
        }
        // A new row takes PinyinInitials of the name and the rest from the header.
        QCOMPARE(s["pyzjh"].toString(), PinyinInitials(student));
        QCOMPARE(s["jz"].toString(), QString("张父"));
        QCOMPARE(s["lxdh"].toString(), QString("13800000000"));
        QCOMPARE(s["qqhm"].toString(), QString("123456"));
        QCOMPARE(s["xb"].toString(), QString("男"));
        QCOMPARE(s["xxmc"].toString(), QString("实验小学"));
        QCOMPARE(s["njmc"].toString(), QString("三年级"));
    }

    // The printed receipt writes a total that is not negative in capitals, which stop at nine
    // integer digits: a total that could never print is refused before anything is stored.
    void totalMustBeWritableInCapitals_data() {
        QTest::addColumn<bool>("onlysave");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("refusal"); // empty: stored
        // Nine integer digits with cents are stored, and ten or eleven are refused on either
        // button. The last row's discount 1000000001 takes 1 × 1 down to −1000000000: ten digits,
        // but negative, so it is stored.
        QTest::newRow("nine integer digits") << false << "999999999.99"
                                             << "0"
                                             << "999999999.99"
                                             << "";
        QTest::newRow("ten integer digits") << false << "1000000000"
                                            << "0"
                                            << "1000000000"
                                            << "金额 1000000000 过大，无法写成大写金额";
        QTest::newRow("ten integer digits, onlysave") << true << "99999999999"
                                                      << "0"
                                                      << "99999999999"
                                                      << "金额 99999999999 过大，无法写成大写金额";
        QTest::newRow("negative, printed without capitals") << false << "1"
                                                            << "1000000001"
                                                            << "-1000000000"
                                                            << "";
    }
    void totalMustBeWritableInCapitals() {
        QFETCH(bool, onlysave);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, total);
        QFETCH(QString, refusal);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        const EntryPage::ReceiptLine& l = p->line(1);
        l.name->setText("钢琴");
        l.quantity->setText("1");
        l.price->setText(price);
        l.discount->setText(discount);
        // Received only has to be filled; the total is what the row tests.
        p->header().received->setText("600");
        // The page computes the total from the typed line; each row gives the text it must show.
        QCOMPARE(p->header().total->text(), total);
        const QString number = p->header().number->text();
        env.ui.clear();

        QCOMPARE(pressSave(p, onlysave), refusal.isEmpty());
        if (refusal.isEmpty()) {
            // A stored row shows no message at all.
            QVERIFY(env.ui.shown.isEmpty());
            QCOMPARE(row("select hjje from x_djb where djh=?", {number})["hjje"].toDouble(),
                     total.toDouble());
            return;
        }
        // The refusal comes as one error, not a plain message.
        QCOMPARE(env.ui.errors(), QStringList{refusal});
        for (const char* table : {"x_djb", "x_djmxb", "x_hkb", "x_dwmcb", "x_spb"})
            QCOMPARE(env.count(table), 0);
        // The page keeps its number and total, so the receipt can be corrected.
        QCOMPARE(p->header().number->text(), number);
        QCOMPARE(p->header().total->text(), total);
    }

    // A save that fails anywhere leaves the file as it was and the receipt on the page.
    void failingSaveChangesNothing_data() {
        QTest::addColumn<bool>("onlysave");
        QTest::addColumn<QString>("field"); // empty: the database refuses a line
        QTest::addColumn<QString>("text");
        // Each row puts one bad text into one field, named by objectName and typed after the
        // header and lines: an impossible date, letters, a comma decimal, a doubled sign or a
        // trailing point. The last row types nothing bad; instead a trigger makes the database
        // refuse the line insert.
        QTest::newRow("date") << false << "Edit1"
                              << "2024-02-30";
        QTest::newRow("quantity, slot 1") << false << "Edit7"
                                          << "abc";
        QTest::newRow("price, slot 6") << true << "Edit43"
                                       << "1,5";
        QTest::newRow("discount, slot 4") << false << "Edit97"
                                          << "x";
        QTest::newRow("amount, slot 7") << true << "Edit67"
                                        << "abc";
        QTest::newRow("quantity, slot 8") << false << "Edit72"
                                          << "--1";
        QTest::newRow("received") << false << "Edit101"
                                  << "1-2";
        QTest::newRow("received, onlysave") << true << "Edit101"
                                            << "5.5.";
        QTest::newRow("database refuses a line") << false << ""
                                                 << "";
    }
    void failingSaveChangesNothing() {
        QFETCH(bool, onlysave);
        QFETCH(QString, field);
        QFETCH(QString, text);
        TestEnv env;
        EntryPage* p = startPage(env);
        const QString number = storeReceiptWithLaterPayment(env, p);
        QVERIFY(!number.isEmpty());
        // The trigger aborts every insert into x_djmxb with the message the error must carry.
        if (field.isEmpty())
            env.exec("create trigger refuse_line before insert on x_djmxb begin select raise(abort, "
                     "'磁盘已满'); end");

        // Header, student, payee and lines all change, so a partial write would show in one of the
        // tables checked below.
        fillHeader(p, "2024-03-09");
        holdForChange(p, number);
        p->header().payee->setCurrentText("赵老师");
        p->header().student->setText("李四");
        fillLine(p, 1, "书法", 1, 900);
        fillLine(p, 5, "围棋", 1, 100);
        fillAmounts(p, 1000, "600");
        if (!field.isEmpty()) namedChild<QLineEdit>(p, field)->setText(text);
        // The database file's bytes before the press; the failed save must leave them identical.
        const QByteArray before = fileBytes(env.path("pkwDemo.mdb"));
        QVERIFY(!before.isEmpty());
        env.ui.clear();

        QVERIFY(!pressSave(p, onlysave));
        QCOMPARE(env.ui.errors().size(), 1);
        // The single error names the bad text, or carries the trigger's message.
        QVERIFY(env.ui.errors().first().contains(field.isEmpty() ? QString("磁盘已满") : text));
        QCOMPARE(fileBytes(env.path("pkwDemo.mdb")), before);
        // No rollback journal is left beside the database file.
        QVERIFY(!QFile::exists(env.path("pkwDemo.mdb-journal")));
        // The stored receipt is whole: header, lines and both payments.
        QCOMPARE(env.scalar("select dwmc from x_djb where djh=?", {number}).toString(), QString("张三"));
        QCOMPARE(env.count("x_djmxb"), 2);
        QCOMPARE(env.scalar("select sum(hkje) from x_hkb").toDouble(), 600.0);
        // The student typed for the failed save was not added.
        QCOMPARE(env.count("x_dwmcb"), 1);
        // The page keeps the receipt, and the defaults are those of the last successful save.
        QCOMPARE(p->header().number->text(), number);
        QCOMPARE(p->header().student->text(), QString("李四"));
        QCOMPARE(p->line(5).name->text(), QString("围棋"));
        // The payee default is still the stored receipt's, not the one typed for the failed save.
        QCOMPARE(AppGlobal->str_crkr, QString("李老师"));

        // Once corrected, the same receipt saves.
        env.exec("drop trigger if exists refuse_line");
        if (!field.isEmpty()) namedChild<QLineEdit>(p, field)->setText(field == "Edit1" ? Date : "0");
        // Received is typed again because two rows put their bad text into it.
        p->header().received->setText("600");
        QVERIFY(pressSave(p, true));
        QCOMPARE(env.scalar("select dwmc from x_djb where djh=?", {number}).toString(), QString("李四"));
        QCOMPARE(env.count("x_djmxb"), 2);
        // Still two payments: the first is updated, not added.
        QCOMPARE(env.count("x_hkb"), 2);
    }

    // Saving a stored receipt again updates its own first payment only: the earliest "应收款" of
    // the student it was stored for, never a later payment nor one of another student. A
    // corrected name goes to all the receipt's payments.
    void firstPaymentIsTheStudentsOwn_data() {
        QTest::addColumn<QStringList>("payments"); // "kind,student,amount" in payment-number order
        QTest::addColumn<QString>("student");      // on the page when saved again
        QTest::addColumn<QList<double>>("after");
        QTest::addColumn<double>("added"); // a first payment the save adds; 0: none
        // Received 700 is typed each time. Row 1: the later 100 stays and the 应收款 takes 600. Row
        // 2: the other student's 200 counts but stays, so the own first payment gets 500. Row 3:
        // 500 becomes 600 and both payments take the corrected name. Row 4: beside the other
        // student's 200, a first payment of 500 is added.
        QTest::newRow("a later payment numbered first")
            << QStringList{"应收款补交,张三,100", "应收款,张三,500"} << "张三" << QList<double>{100, 600}
            << 0.0;
        QTest::newRow("another student's payment under the number")
            << QStringList{"应收款,李四,200", "应收款,张三,500"} << "张三" << QList<double>{200, 500} << 0.0;
        QTest::newRow("name corrected") << QStringList{"应收款,张三,500", "应收款补交,张三,100"} << "张山"
                                        << QList<double>{600, 100} << 0.0;
        // What the receipt received is what was typed: its own first payment makes up the rest.
        QTest::newRow("only another student's payment")
            << QStringList{"应收款,李四,200"} << "张三" << QList<double>{200} << 500.0;
    }
    void firstPaymentIsTheStudentsOwn() {
        QFETCH(QStringList, payments);
        QFETCH(QString, student);
        QFETCH(QList<double>, after);
        QFETCH(double, added);
        TestEnv env;
        // Built like the page's receipt numbers: 20, six date digits and three more.
        const QString number = "20240307001";
        // The header owes 900 with nothing received; the payments inserted below leave it
        // unchanged.
        env.exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje,shf) values(?,?,'张三',900,0,900,'否')",
                 {number, Date});
        for (int i = 0; i < payments.size(); ++i) {
            const QStringList v = payments[i].split(',');
            // Payment numbers end in 001, 002 and so on in list order, which is the order the
            // check loop rebuilds them in.
            env.exec("insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values(?,?,?,?,?)",
                     {QString("HK24030700100%1").arg(i + 1, 3, 10, QChar('0')), number, v[0], v[1],
                      v[2].toDouble()});
        }
        EntryPage* p = startPage(env);
        fillHeader(p);
        holdForChange(p, number);
        p->header().student->setText(student);
        fillLine(p, 1, "钢琴", 1, 900);
        fillAmounts(p, 900, "700");
        QVERIFY(pressSave(p));

        QCOMPARE(env.count("x_hkb"), int(after.size()) + (added ? 1 : 0));
        if (added)
            QCOMPARE(env.count("x_hkb",
                               QString("zddh not like 'HK240307%' and bz='应收款' and khmc='%1' and hkje=%2")
                                   .arg(student)
                                   .arg(added)),
                     1);
        for (int i = 0; i < after.size(); ++i) {
            const QVariantMap pay = row("select * from x_hkb where zddh=?",
                                        {QString("HK24030700100%1").arg(i + 1, 3, 10, QChar('0'))});
            QCOMPARE(pay["hkje"].toDouble(), after[i]);
            // The receipt's payments take a corrected name along; another student's keep theirs.
            const QString paidBy = payments[i].section(',', 1, 1);
            QCOMPARE(pay["khmc"].toString(), paidBy == "张三" ? student : paidBy);
        }
    }

    // When the day's last number has been given, the page waits without a number and every save
    // of it is refused; the receipt stored before stays whole.
    void usedUpDayStoresNothing() {
        TestEnv env;
        // Receipt numbers are 20, today's yyMMdd and three digits; storing 998 makes 999 the next
        // and last one.
        const QString prefix = "20" + QDate::currentDate().toString("yyMMdd");
        env.exec("insert into x_djb(djh,drq,dwmc) values(?,?,'前一位')", {prefix + "998", Date});
        EntryPage* p = startPage(env);
        // BitBtn1 draws the next number, which the page then shows as 999.
        p->BitBtn1Click();
        QCOMPARE(p->header().number->text(), prefix + "999");
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        fillAmounts(p, 300, "300");
        env.ui.clear();
        // The save returns normally, so that a print from the preview that pressed it goes on.
        bool returned = true;
        // Called without guarded, to show onlysaveClick returns rather than throwing SilentAbort
        // when no new receipt can be started.
        try {
            p->onlysaveClick();
        } catch (const SilentAbort&) {
            returned = false;
        }
        QVERIFY(returned);
        // The receipt numbered 999 was stored.
        QCOMPARE(env.count("x_djb", "djh='" + prefix + "999' and dwmc='张三'"), 1);
        // The new receipt after it has no number left.
        QCOMPARE(env.ui.texts(), QStringList{UsedUp});
        QCOMPARE(p->header().number->text(), QString());

        // Two more saves, one on each button (BitBtn3 first, then onlysave), each refused with the
        // same message.
        for (int save = 0; save < 2; ++save) {
            env.ui.clear();
            fillHeader(p);
            p->header().student->setText(save ? "王五" : "李四");
            fillLine(p, 1, "舞蹈", 1, 500);
            fillAmounts(p, 500, "500");
            QVERIFY(!pressSave(p, save == 1));
            QCOMPARE(env.ui.texts(), QStringList{UsedUp});
            QCOMPARE(env.count("x_djb"), 2);
            // No header row with an empty number is written.
            QCOMPARE(env.count("x_djb", "djh=''"), 0);
            QCOMPARE(env.count("x_djmxb"), 1);
            QCOMPARE(env.count("x_hkb"), 1);
            // The only payment is still the first receipt's 300.
            QCOMPARE(env.scalar("select khmc from x_hkb").toString(), QString("张三"));
            QCOMPARE(env.scalar("select hkje from x_hkb").toDouble(), 300.0);
        }
    }

    // A new receipt with money received needs a payment number; when the day's are used up the
    // receipt is not stored either, and the refusal is shown once the file is free again.
    void usedUpPaymentNumbersStoreNoReceipt() {
        TestEnv env;
        const QString day = QDate::currentDate().toString("yyMMdd");
        // A payment numbered HK, today's date, 001 and 99999 holds the day's last payment number.
        env.exec("insert into x_hkb(zddh,qkdh,hkje,khmc,bz) values(?,'',1,'前一位','应收款')",
                 {"HK" + day + "001" + "99999"});
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        fillAmounts(p, 300, "300");
        env.ui.clear();
        // Received 300 needs a payment number, so the save is refused, and neither header nor
        // lines are stored.
        QVERIFY(!pressSave(p));
        QCOMPARE(env.ui.texts(), QStringList{"今天的收款单号已用完（每天最多99999笔），不能再收款！"});
        QCOMPARE(env.count("x_djb"), 0);
        QCOMPARE(env.count("x_djmxb"), 0);
        QCOMPARE(env.count("x_hkb"), 1);
        QCOMPARE(p->header().student->text(), QString("张三"));
    }

    // Every amount is stored to the cent, as the page shows it: the total is the sum of the line
    // amounts, the received amount the sum of the payments, the owed amount their difference.
    void amountsStoredToTheCent_data() {
        QTest::addColumn<QStringList>("lines"); // "quantity,price" of lines 1 and 2
        QTest::addColumn<QString>("received");
        QTest::addColumn<QList<double>>("je");
        QTest::addColumn<double>("sskje");
        QTest::addColumn<double>("wfkje");
        // Row 1: 1.5 × 0.33 = 0.495 is stored as 0.5 and 3 × 0.335 = 1.005 as 1.01, total 1.51,
        // owed 0.51. Row 2: received 100.005 becomes 100.01, owed 123.45 − 100.01 = 23.44. Row 4:
        // the double difference 6.44 − 6.01 is not exactly 0.43, yet 0.43 is stored.
        QTest::newRow("products to the cent")
            << QStringList{"1.5,0.33", "3,0.335"} << "1" << QList<double>{0.5, 1.01} << 1.0 << 0.51;
        QTest::newRow("received with a half cent")
            << QStringList{"1,123.45"} << "100.005" << QList<double>{123.45} << 100.01 << 23.44;
        QTest::newRow("one cent owed")
            << QStringList{"1,10.01"} << "10" << QList<double>{10.01} << 10.0 << 0.01;
        QTest::newRow("binary rest") << QStringList{"1,6.44"} << "6.01" << QList<double>{6.44} << 6.01
                                     << 0.43;
    }
    void amountsStoredToTheCent() {
        QFETCH(QStringList, lines);
        QFETCH(QString, received);
        QFETCH(QList<double>, je);
        QFETCH(double, sskje);
        QFETCH(double, wfkje);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        for (int k = 1; k <= lines.size(); ++k) {
            // Only quantity and price are typed; the page computes each amount.
            p->line(k).name->setText("项目" + QString::number(k));
            p->line(k).quantity->setText(lines[k - 1].section(',', 0, 0));
            p->line(k).price->setText(lines[k - 1].section(',', 1, 1));
        }
        p->header().received->setText(received);
        const QString number = p->header().number->text();
        QVERIFY(pressSave(p));

        double total = 0;
        for (int k = 1; k <= je.size(); ++k) {
            const QString n = QString::number(k);
            QCOMPARE(env.scalar("select je" + n + " from x_djb where djh=?", {number}).toDouble(), je[k - 1]);
            QCOMPARE(env.scalar("select je from x_djmxb where gg=?", {"项目" + n}).toDouble(), je[k - 1]);
            total += je[k - 1];
        }
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        // The header total is the sum of the stored line amounts, rounded to cents by
        // RoundToCents.
        QCOMPARE(h["hjje"].toDouble(), RoundToCents(total));
        QCOMPARE(h["sskje"].toDouble(), sskje);
        QCOMPARE(h["wfkje"].toDouble(), wfkje);
        // The single first payment carries the rounded received amount.
        QCOMPARE(env.scalar("select hkje from x_hkb where qkdh=?", {number}).toDouble(), sskje);
    }

    // A reloaded receipt whose later payments stand without a first one (saved with nothing
    // received, or its first payment deleted) shows what they paid together. A larger amount
    // typed there is stored: a first payment makes up the difference; a smaller one is refused.
    void reloadedWithoutFirstPayment_data() {
        QTest::addColumn<double>("firstReceived");
        QTest::addColumn<QList<double>>("repayments");
        QTest::addColumn<bool>("firstDeleted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("firstPayment"); // 0: none
        QTest::addColumn<double>("sskje");
        const QString below = "本单据已补交 50，实收金额不能少于已补交的金额。";
        // The total is 2 × 150 = 300. Row 1: 100 received, 50 repaid, then the 100 payment deleted
        // leaves 50 shown, and typing 200 adds a first payment of 150. Row 3: 50 + 30 shown and
        // typed unchanged adds nothing. Row 4: 30 is below the 50 repaid and is refused, leaving
        // 50.
        QTest::newRow("first payment deleted") << 100.0 << QList<double>{50} << true << "50"
                                               << "200" << QString() << 150.0 << 200.0;
        QTest::newRow("saved with nothing received") << 0.0 << QList<double>{50} << false << "50"
                                                     << "200" << QString() << 150.0 << 200.0;
        QTest::newRow("two repayments, unchanged") << 0.0 << QList<double>{50, 30} << false << "80"
                                                   << "80" << QString() << 0.0 << 80.0;
        QTest::newRow("below the repayments") << 0.0 << QList<double>{50} << false << "50"
                                              << "30" << below << 0.0 << 50.0;
    }
    void reloadedWithoutFirstPayment() {
        QFETCH(double, firstReceived);
        QFETCH(QList<double>, repayments);
        QFETCH(bool, firstDeleted);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, firstPayment);
        QFETCH(double, sskje);
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 2, 150);
        // For zero this types "0", which onlysave stores without asking.
        p->header().received->setText(QString::number(firstReceived));
        const QString number = p->header().number->text();
        QVERIFY(pressSave(p, true));
        // The later payments and the delete, as the receivables page stores them.
        const QString prefix = "HK" + QDate::currentDate().toString("yyMMdd") + "0019000";
        for (int i = 0; i < repayments.size(); ++i) {
            env.exec("insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values(?,?,'应收款补交','张三',?)",
                     {prefix + QString::number(i), number, repayments[i]});
            env.exec("update x_djb set sskje=sskje+?, wfkje=wfkje-? where djh=?",
                     {repayments[i], repayments[i], number});
        }
        if (firstDeleted) {
            env.exec("update x_djb set sskje=sskje-?, wfkje=wfkje+? where djh=?",
                     {firstReceived, firstReceived, number});
            // Removes every 应收款 row; only this receipt has one.
            env.exec("delete from x_hkb where bz='应收款'");
        }
        // What a refused save must leave behind.
        const double storedBefore = env.scalar("select sskje from x_djb where djh=?", {number}).toDouble();

        QVERIFY(reload(p, number));
        // Without a first payment, the reloaded page shows the repayments' sum as received.
        QCOMPARE(p->header().received->text(), shown);
        env.ui.clear();
        p->header().received->setText(typed);
        QCOMPARE(pressSave(p), refusal.isEmpty());
        QCOMPARE(env.ui.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(env.count("x_hkb", "bz='应收款补交'"), int(repayments.size()));
        QCOMPARE(env.count("x_hkb", "bz='应收款'"), firstPayment ? 1 : 0);
        if (firstPayment)
            QCOMPARE(env.scalar("select hkje from x_hkb where bz='应收款'").toDouble(), firstPayment);
        const QVariantMap h = row("select * from x_djb where djh=?", {number});
        QCOMPARE(h["sskje"].toDouble(), refusal.isEmpty() ? sskje : storedBefore);
        // Owed stays 300 less received, whether the save was stored or refused.
        QCOMPARE(h["wfkje"].toDouble(), 300 - h["sskje"].toDouble());
        // The payments under the number add up to the received amount.
        QCOMPARE(env.scalar("select sum(hkje) from x_hkb where qkdh=?", {number}).toDouble(),
                 h["sskje"].toDouble());
    }

    // A receipt with every field the entry page holds, saved, reloaded through 单据查询 and saved
    // again: the page shows what was saved, and the second save stores the same rows. Only the
    // autonumbers of the rows a save deletes and inserts again (the header, the catalogue entries
    // of slots 1 to 4) are new.
    void reloadedReceiptSavesAgainUnchanged() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        // Fields fillHeader leaves empty get values too, and the memo has two lines so line breaks
        // are part of the round trip.
        p->header().examNo->setText("准考001");
        p->header().idNo->setText("身份110");
        p->header().memo->setPlainText("第一行\n第二行");
        for (int k = 1; k <= EntryPage::LineCount; ++k) {
            const EntryPage::ReceiptLine& l = p->line(k);
            const QString n = QString::number(k);
            l.name->setText("科目" + n);
            l.model->setText("型号" + n);
            l.remark->setText("说明" + n);
            l.unit->setText("单位" + n);
            // Quantities k + 0.5 and prices 100 + k × 10.25 give each slot its own non-zero
            // amount; slot 1 is 1.5 × 110.25.
            l.quantity->setText(QString::number(k + 0.5));
            l.price->setText(QString::number(100 + k * 10.25));
            // A slot without a discount control is skipped.
            if (l.discount) l.discount->setText(QString::number(k * 1.1));
        }
        // The hidden lines count in no total: their amounts are typed.
        for (int k = 7; k <= 8; ++k)
            p->line(k).amount->setText(QString::number(k * 3.33));
        p->header().received->setText("123.45");
        for (int k = 1; k <= 6; ++k)
            QVERIFY2(p->line(k).amount->text() != "0", qPrintable(QString::number(k)));
        // The page's texts before saving, the reference for both the reload and the second save.
        const ReceiptSave::Texts saved = p->texts();
        const QString number = saved.number;
        // Every field of the table carries a value of its own, so one the round trip loses shows.
        for (const ReceiptSave::Field& f : ReceiptSave::fields()) {
            // A failing field is named by its column.
            QVERIFY2(!(saved.*f.text).isEmpty(), f.column);
            QCOMPARE(shown(p, f), saved.*f.text);
        }
        QVERIFY(pressSave(p));

        const auto stored = [&] {
            // x_djb and x_spb drop iid, since their rows are deleted and inserted again. The other
            // tables must match column for column, x_dwmcb including iid, since the student row is
            // kept.
            return QList<QStringList>{
                rows("select * from x_djb where djh=?", {number}, {"iid"}),
                rows("select * from x_djmxb where djh=? order by rowid", {number}),
                rows("select * from x_hkb where qkdh=? order by zddh", {number}),
                rows("select * from x_dwmcb order by iid"),
                rows("select * from x_spb order by gg", {}, {"iid"}),
            };
        };
        const QList<QStringList> first = stored();
        QCOMPARE(first[0].size(), 1);
        // All eight slots are named, so there are eight line rows.
        QCOMPARE(first[1].size(), 8);
        QCOMPARE(first[2].size(), 1);

        QVERIFY(reload(p, number));
        // Comparing described texts names the field that differs.
        QCOMPARE(described(p->texts()), described(saved));
        for (const ReceiptSave::Field& f : ReceiptSave::fields())
            QCOMPARE(shown(p, f), saved.*f.text);
        QVERIFY(pressSave(p));
        // The second save raises no message.
        QCOMPARE(env.ui.texts(), QStringList());
        const QList<QStringList> second = stored();
        for (int table = 0; table < first.size(); ++table)
            QCOMPARE(second[table], first[table]);
    }

    // The owed amount is computed, never read as typed: the save stores the total less the payments.
    void typedOwedIsComputedAgain() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 1, 300);
        p->header().received->setText("100");
        // Letters in owed do not stop the save; it stores 300 − 100 = 200.
        p->header().owed->setText("abc");
        const QString number = p->header().number->text();
        QVERIFY(pressSave(p, true));
        QCOMPARE(env.scalar("select wfkje from x_djb where djh=?", {number}).toDouble(), 200.0);
    }

    // Amounts are stored to the cent: once the payments add up to the total, nothing is owed.
    void paidInFullOwesExactlyZero() {
        TestEnv env;
        EntryPage* p = startPage(env);
        fillHeader(p);
        fillLine(p, 1, "钢琴", 1, 1000.2);
        // A total of 1000.2 with 500.2 received leaves 500 owed.
        p->header().received->setText("500.2");
        QCOMPARE(p->header().total->text(), QString("1000.2"));
        const QString number = p->header().number->text();
        QVERIFY(pressSave(p));
        // Two later payments, as the receivables page takes them.
        const QString first = env.scalar("select zddh from x_hkb").toString();
        // 499.9 and 0.1 pay the rest, though as doubles 500.2 + 499.9 + 0.1 need not sum to
        // exactly 1000.2.
        for (const double amount : {499.9, 0.1}) {
            env.exec("insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values(?,?,'应收款补交','张三',?)",
                     {first.left(11) + QString::number(90000 + amount * 10), number, amount});
            env.exec("update x_djb set sskje=sskje+?, wfkje=wfkje-? where djh=?", {amount, amount, number});
        }

        QVERIFY(reload(p, number));
        QCOMPARE(p->header().received->text(), QString("1000.2"));
        // The owed text is exactly 0, with no leftover fraction.
        QCOMPARE(p->header().owed->text(), QString("0"));
        QVERIFY(pressSave(p));
        // The equality match on wfkje=0 and sskje=1000.2 finds the row only when the values are
        // stored to the cent.
        QCOMPARE(env.count("x_djb", "djh='" + number + "' and wfkje=0 and sskje=1000.2"), 1);
    }
};

FEEBOOK_TEST_MAIN(TestReceiptSave)
#include "tst_receiptsave.moc"
