/*
 * Drives the receipt entry page inside one logged-in main window and checks its layout, clearing,
 * list refills, line arithmetic, owed amount, input filters, Enter navigation and date button.
 * EntryPageFixture owns the test environment, the window and the page. The class only aliases
 * them, starts the fixture once in initTestCase and gives every case a new receipt through
 * beforeCase. Cases drive the page by typing into named child widgets or by calling its click
 * handlers, then read the texts back by object name. afterCase fails any case that left an
 * unexpected dialog recorded in the environment.
 */
#include "EntryPageFixture.h"
#include "KeyTyping.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/DocNumbers.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "frame/TFormmain.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/NamedChild.h"
#include "widgets/TBrDateForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <stdexcept>

// One logged-in main window for all cases; each case starts from a new receipt.
class TestEntryPage : public TestCases {
    Q_OBJECT
    EntryPageFixture f;
    // These three members are references into the fixture, so they see whatever environment,
    // window and page f.start() sets up rather than values captured when the class is built.
    std::unique_ptr<TestEnv>& env = f.env;
    TFormmain*& w = f.w;
    EntryPage*& page = f.page;

    QLineEdit* edit(const QString& name) const { return f.edit(name); }
    // Combo boxes are looked up in the whole main window, not only in the page, because list
    // refills reach combo boxes on other pages too.
    QComboBox* combo(const QString& name) const { return namedChild<QComboBox>(w, name); }
    // Typed text goes through typeText from the key-typing helpers; cases that must write a field
    // the way code does, without typing, call setText on edit(name) instead.
    void type(const QString& field, const QString& text) const { typeText(edit(field), text); }
    QString text(const QString& field) const { return f.text(field); }

private slots:
    // initTestCase and cleanupTestCase run once for the class, so the same window and login serve
    // every case in turn.
    void initTestCase() { f.start(); }
    void cleanupTestCase() { f.stop(); }

protected:
    // Every case starts on a new receipt in the fixture's default layout; cases that need another
    // paper layout call f.newReceipt(layout) themselves.
    void beforeCase() override { f.newReceipt(); }
    void afterCase() override {
        // The failure message joins the recorded unexpected items with commas, so a dialog that no
        // case asked for is reported at the case that raised it.
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
    }

private slots:
    void pageHoldsEveryControlUnderItsName() {
        QCOMPARE(page->objectName(), QString("TabSheet1"));
        // Header fields, buttons and hint labels that must be visible; the per-line control names
        // are appended by the loop below.
        QStringList shown = {"Edit1",     "Edit45",    "Edit2",      "BitBtn5",    "Edit78",     "Edit79",
                             "Edit93",    "cbxq",      "ComboBox10", "ComboBox11", "ComboBox12", "ComboBox17",
                             "Memo1",     "Edit46",    "Edit101",    "BitBtn73",   "Edit102",    "ComboBox25",
                             "ComboBox2", "ComboBox3", "BitBtn1",    "BitBtn2",    "BitBtn3",    "BitBtn23",
                             "BitBtn4",   "Label24",   "Label28"};
        QStringList hidden = {"ComboBox1", "Edit60",   "Edit55", "Edit90",   "Memo2",   "comje",
                              "prt",       "onlysave", "bini",   "BitBtn25", "BitBtn26"};
        for (int k = 1; k <= EntryPage::LineCount; ++k) {
            const EntryPage::ReceiptLine& l = page->line(k);
            QStringList& main = k <= 6 ? shown : hidden;
            main << l.name->objectName() << l.quantity->objectName() << l.price->objectName()
                 << l.amount->objectName();
            if (k <= 6) main << l.pick->objectName() << l.discount->objectName();
            hidden << l.model->objectName() << l.remark->objectName() << l.unit->objectName();
        }
        // These two spot checks tie the line accessors to concrete names, so the loop above does
        // not merely agree with itself.
        QCOMPARE(page->line(6).discount->objectName(), QString("Edit99"));
        QCOMPARE(page->line(8).amount->objectName(), QString("Edit74"));
        // isHidden reads each widget's own hidden flag, so these checks hold whether or not the
        // window itself is on screen.
        for (const QString& name : shown) {
            auto* c = page->findChild<QWidget*>(name);
            QVERIFY2(c, qPrintable(name));
            QVERIFY2(!c->isHidden(), qPrintable(name));
        }
        for (const QString& name : hidden) {
            auto* c = page->findChild<QWidget*>(name);
            QVERIFY2(c, qPrintable(name));
            QVERIFY2(c->isHidden(), qPrintable(name));
        }
        // The receipt number and the total are read-only: only the page fills them.
        QVERIFY(page->header().number->isReadOnly());
        QVERIFY(page->header().total->isReadOnly());
        QCOMPARE(namedChild<QLabel>(page, "Label24")->text(),
                 QString("提示：输入好数据后，直接回车光标自动往下移动"));
    }

    void newReceiptStartsCleared() {
        // A receipt half typed, with values a reload could have put into the hidden lines.
        type("Edit2", "张三");
        type("Edit7", "2");
        type("Edit8", "150");
        type("Edit101", "100");
        for (const char* name : {"Edit4", "Edit61", "Edit65", "Edit74", "Edit55", "Edit90", "Edit93"})
            edit(name)->setText("x");
        page->header().memo->setPlainText("memo");
        // The payee and preparer set here need not be in their lists; the new receipt still shows
        // them as the current text.
        AppGlobal->str_crkr = "已删除的收款人";
        AppGlobal->str_zdr = "制单员";
        namedChild<QTabWidget>(w, "pg1")->setCurrentIndex(3);
        page->BitBtn1Click();

        // Starting a new receipt keeps whatever tab is current, so the case switches back to tab 0
        // itself before reading the page.
        QCOMPARE(namedChild<QTabWidget>(w, "pg1")->currentIndex(), 3);
        namedChild<QTabWidget>(w, "pg1")->setCurrentIndex(0);
        // The date is today in yyyy-MM-dd and the number is the one NextReceiptNumber gives next.
        QCOMPARE(text("Edit1"), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(text("Edit45"), NextReceiptNumber());
        for (const char* name :
             {"Edit9", "Edit16", "Edit23", "Edit30", "Edit37", "Edit44", "Edit46", "Edit60"})
            QCOMPARE(text(name), QString("0"));
        // Every other field written above, visible or hidden, comes back empty.
        for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit7", "Edit8", "Edit94", "Edit61", "Edit65",
                                 "Edit74", "Edit55", "Edit90", "Edit93", "Edit101", "Edit102"})
            QVERIFY2(text(name).isEmpty(), name);
        QVERIFY(page->header().memo->toPlainText().isEmpty());
        QCOMPARE(page->header().type->currentText(), QString("出库单"));
        QCOMPARE(page->header().payee->currentText(), QString("已删除的收款人"));
        QCOMPARE(page->header().preparer->currentText(), QString("制单员"));
    }

    void newReceiptRefillsListsOfEveryPage() {
        // Two grades are inserted in reverse order, plus one term and a second user whose name
        // joins the payee lists.
        env->exec("insert into x_fzb(bz,nr) values('年级','二年级')");
        env->exec("insert into x_fzb(bz,nr) values('年级','一年级')");
        env->exec("insert into x_fzb(bz,nr) values('学期','春季')");
        env->exec("insert into zgxxb(zgxm,py,bz,mm,qxmc) values('李会计','002','','','所有|')");
        // Stale text on a grade list of another page, to show that the refill also clears the edit
        // text of lists outside the entry page.
        combo("ComboBox19")->setEditText("旧的");
        page->BitBtn1Click();

        // Collects a combo box's items in their list order, so the comparisons below check the
        // order as well as the contents.
        auto items = [this](const char* name) {
            QStringList all;
            for (int i = 0; i < combo(name)->count(); ++i)
                all << combo(name)->itemText(i);
            return all;
        };
        // The grades come back as 一年级 then 二年级 even though they were inserted the other way round,
        // and each grade list has empty current text, ComboBox19 included.
        const QStringList grades = {"一年级", "二年级"};
        for (const char* name : {"ComboBox12", "ComboBox16", "ComboBox19", "ComboBox21", "ComboBox23",
                                 "ComboBox27", "ComboBox32"}) {
            QCOMPARE(items(name), grades);
            QVERIFY2(combo(name)->currentText().isEmpty(), name);
        }
        QCOMPARE(items("cbxqcx"), QStringList{"春季"});
        // The payment methods are a fixed five; ComboBox26 leads with 所有 followed by them, six
        // items, with 所有 current, while ComboBox25 starts empty.
        QCOMPARE(items("ComboBox25"), (QStringList{"微信", "支付宝", "现金", "转账", "银行卡"}));
        QCOMPARE(items("ComboBox26").first(), QString("所有"));
        QCOMPARE(items("ComboBox26").size(), 6);
        QCOMPARE(combo("ComboBox26")->currentText(), QString("所有"));
        QVERIFY(combo("ComboBox25")->currentText().isEmpty());
        // Each payee list holds 系统管理员 followed by the user inserted above.
        for (const char* name : {"ComboBox2", "ComboBox8", "ComboBox9", "ComboBox3"})
            QCOMPARE(items(name), (QStringList{"系统管理员", "李会计"}));
        QCOMPARE(items("ComboBox10"), (QStringList{"女", "男"}));
        // A kind without rows: an empty list, and any text can still be typed.
        QVERIFY(items("ComboBox17").isEmpty());
        // Typing into the empty class list is still taken as its current text.
        typeText(page->header().className, "三班");
        QCOMPARE(page->header().className->currentText(), QString("三班"));
    }

    // The lists each kind's refill reaches on the pages; a page that shows such a list and does
    // not register it would keep stale entries without a word.
    void everyKindReachesItsListsOnEveryPage_data() {
        // Each row gives a list kind, the object names of every combo box that kind fills across
        // the window, and the one list of that kind that leads with an "all" entry, or an empty
        // string when none does.
        QTest::addColumn<ListKind>("kind");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QString>("allFirst");
        QTest::newRow("payment method")
            << ListKind::PaymentMethod << QStringList{"ComboBox25", "ComboBox26"} << "ComboBox26";
        QTest::newRow("payee") << ListKind::Payee << QStringList{"ComboBox2", "ComboBox8", "ComboBox9"}
                               << QString();
        QTest::newRow("sex") << ListKind::Sex << QStringList{"ComboBox10"} << QString();
        QTest::newRow("school") << ListKind::School << QStringList{"ComboBox11", "ComboBox30", "ComboBox15"}
                                << QString();
        QTest::newRow("grade") << ListKind::Grade
                               << QStringList{"ComboBox12", "ComboBox19", "ComboBox21", "ComboBox23",
                                              "ComboBox32", "ComboBox27", "ComboBox16"}
                               << QString();
        QTest::newRow("class") << ListKind::Class
                               << QStringList{"ComboBox17", "ComboBox20", "ComboBox22", "ComboBox24",
                                              "ComboBox31", "ComboBox28", "ComboBox18"}
                               << QString();
        QTest::newRow("term") << ListKind::Term << QStringList{"cbxq", "cbxqcx"} << QString();
    }
    void everyKindReachesItsListsOnEveryPage() {
        QFETCH(ListKind, kind);
        QFETCH(QStringList, lists);
        QFETCH(QString, allFirst);
        // listsOf searches the given window for the combo boxes registered under the kind and
        // reports the "all"-first list separately.
        const PageBase::KindLists found = PageBase::listsOf(w, kind);
        QStringList names;
        for (const QComboBox* c : found.lists)
            names << c->objectName();
        // In no particular order: raising a page reorders the window's children.
        names.sort();
        lists.sort();
        QCOMPARE(names, lists);
        // allFirst is null for kinds without such a list; the null case is compared as an empty
        // name.
        QCOMPARE(found.allFirst ? found.allFirst->objectName() : QString(), allFirst);
    }

    void aKindWithoutListsFailsLoudly() {
        QWidget window;
        // A page that registers no lists, owned by a local window that deletes it when the case
        // ends.
        new PageBase("TabSheetX", &window);
        // Asking for a kind that nothing in the window registers throws std::logic_error rather
        // than returning an empty set.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, PageBase::listsOf(&window, ListKind::Grade));
    }

    // A page of another window keeps its lists: the refill reaches the lists of its own window only.
    void aPageOnItsOwnRefillsItsOwnLists() {
        // The grade exists only while the standalone page refills; the row is deleted again before
        // the checks so that later cases never see it.
        env->exec("insert into x_fzb(bz,nr) values('年级','九年级')");
        // A page with no parent window, refilled through its own new-receipt button.
        EntryPage alone;
        alone.BitBtn1Click();
        env->exec("delete from x_fzb where nr='九年级'");
        QVERIFY(namedChild<QComboBox>(alone, "ComboBox12")->findText("九年级") >= 0);
        // Neither the main page's grade list nor ComboBox19 on another page holds the row:
        // beforeCase refilled them before the insert, and the standalone refill did not reach
        // them.
        QCOMPARE(page->header().grade->findText("九年级"), -1);
        QCOMPARE(combo("ComboBox19")->findText("九年级"), -1);
    }

    // Loading a receipt's own texts gives it back as the reload shows it: the amounts recomputed
    // from the quantities, prices and discounts, the owed amount unrounded.
    void loadBringsBackTheReceiptsTexts() {
        // Header texts first, then two lines: 3 × 33.33 = 99.99 and 2 × 10.5 − 1 = 20.
        type("Edit2", "张三");
        type("Edit78", "张父");
        type("Edit93", "12345");
        page->header().sex->setEditText("男");
        page->header().term->setEditText("2024春");
        page->header().method->setEditText("微信");
        page->header().memo->setPlainText("第一行");
        page->header().examNo->setText("K1");
        type("Edit7", "3");
        type("Edit8", "33.33");
        type("Edit14", "2");
        type("Edit15", "10.5");
        type("Edit95", "1");
        // The hidden line 7 is written only by code; its amount is not computed.
        for (const auto& [name, value] :
             {std::pair{"Edit61", "隐藏"}, {"Edit65", "1"}, {"Edit66", "5"}, {"Edit67", "5"}})
            edit(name)->setText(value);
        type("Edit101", "50");
        QCOMPARE(text("Edit102"), QString("69.99"));
        ReceiptSave::Texts typed = page->texts();
        QCOMPARE(typed.total, QString("119.99"));
        // The reloaded flag travels inside the texts and must come back exactly as it was set.
        typed.reloaded = true;
        // An amount that does not match its line is computed again.
        typed.items[0].amount = "1";

        // Clearing first makes load fill a blank receipt, so every field compared below comes from
        // the loaded texts.
        page->BitBtn1Click();
        page->load(typed);

        // Lists every header field and then every slot of every line in order, so a single
        // comparison covers the whole receipt.
        auto flat = [](const ReceiptSave::Texts& t) {
            QStringList all;
            all << t.number << t.date << t.student << t.parent << t.phone << t.qq << t.sex << t.school
                << t.grade << t.className << t.term << t.method << t.payee << t.preparer << t.type << t.memo
                << t.examNo << t.idNo << t.total << t.totalQuantity << t.received << t.owed
                << (t.reloaded ? "reloaded" : "new");
            for (const ReceiptSave::Slot& s : t.items)
                all << s.name << s.model << s.remark << s.unit << s.quantity << s.price << s.amount
                    << s.discount;
            return all;
        };
        ReceiptSave::Texts expected = typed;
        expected.items[0].amount = "99.99";
        expected.owed = "69.99";
        QCOMPARE(flat(page->texts()), flat(expected));
    }

    void linesFiveAndSixFollowThePaperLayout_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("2") << "2" << true;
        QTest::newRow("3") << "3" << false;
        QTest::newRow("4") << "4" << true;
        QTest::newRow("5") << "5" << false;
    }
    void linesFiveAndSixFollowThePaperLayout() {
        QFETCH(QString, layout);
        QFETCH(bool, enabled);
        f.newReceipt(layout);
        for (const char* name : {"Edit31", "BitBtn10", "Edit35", "Edit36", "Edit98", "Edit37", "Edit38",
                                 "BitBtn11", "Edit42", "Edit43", "Edit99", "Edit44"})
            QCOMPARE(page->findChild<QWidget*>(name)->isEnabled(), enabled);
        QVERIFY(namedChild<QLineEdit>(page, "Edit30")->isEnabled());
    }

    void lineAmounts_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("discountAfter");
        QTest::addColumn<QString>("amount");
        // Columns: quantity, price, the discount typed before them, the discount after the line
        // computes, and the resulting amount.
        QTest::newRow("empty discount becomes 0") << "2"
                                                  << "150"
                                                  << ""
                                                  << "0"
                                                  << "300";
        // 3 × 33.3 is shown as 99.9, with no binary floating-point tail.
        QTest::newRow("extended precision") << "3"
                                            << "33.3"
                                            << ""
                                            << "0"
                                            << "99.9";
        // 1 × 100 − 120 = −20: a discount larger than the price gives a negative amount instead of
        // stopping at 0.
        QTest::newRow("discount above the price") << "1"
                                                  << "100"
                                                  << "120"
                                                  << "120"
                                                  << "-20";
        // Quantity "0" leaves the discount empty and the amount at 0, whereas "0.0" is computed as
        // 0 × 100 − 5 = −5.
        QTest::newRow("quantity 0 is zero") << "0"
                                            << "100"
                                            << ""
                                            << ""
                                            << "0";
        QTest::newRow("0.0 is not zero") << "0.0"
                                         << "100"
                                         << "5"
                                         << "5"
                                         << "-5";
        // Without a price the discount stays as typed, empty or not, and the amount is 0.
        QTest::newRow("no price") << "2"
                                  << ""
                                  << ""
                                  << ""
                                  << "0";
        QTest::newRow("discount without price") << ""
                                                << ""
                                                << "30"
                                                << "30"
                                                << "0";
        // 1.5 × 0.33 = 0.495, which rounds to the cent as 0.50 and is shown as 0.5.
        QTest::newRow("to the cent") << "1.5"
                                     << "0.33"
                                     << ""
                                     << "0"
                                     << "0.5";
        // 10 − 0.005 = 9.995, which rounds to 10.00 and is shown as 10.
        QTest::newRow("a half cent off rounds up") << "1"
                                                   << "10"
                                                   << "0.005"
                                                   << "0.005"
                                                   << "10";
    }
    void lineAmounts() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, discountAfter);
        QFETCH(QString, amount);
        // The discount first: a computed line puts "0" into an empty one.
        type("Edit95", discount);
        type("Edit14", quantity);
        type("Edit15", price);
        QCOMPARE(text("Edit95"), discountAfter);
        QCOMPARE(text("Edit16"), amount);
        QCOMPARE(text("Edit46"), amount);
        QCOMPARE(text("Edit60"), QString("0"));
    }

    void totalAddsEveryLine() {
        type("Edit7", "2");
        type("Edit8", "150");
        type("Edit21", "1");
        type("Edit22", "0.1");
        type("Edit42", "1");
        type("Edit43", "0.2");
        QCOMPARE(text("Edit46"), QString("300.3"));
        // Hidden lines 7 and 8 neither count nor change.
        edit("Edit65")->setText("5");
        edit("Edit66")->setText("5");
        QCOMPARE(text("Edit67"), QString(""));
        QCOMPARE(text("Edit46"), QString("300.3"));
    }

    void anAmountCannotBeTyped() {
        type("Edit7", "2");
        type("Edit8", "150");
        // A set or typed amount is undone at once and goes back to the computed 2 × 150 = 300.
        edit("Edit9")->setText("500");
        QCOMPARE(text("Edit9"), QString("300"));
        type("Edit9", "7");
        QCOMPARE(text("Edit9"), QString("300"));
        edit("Edit16")->setText("500");
        QCOMPARE(text("Edit16"), QString("0"));
        QCOMPARE(text("Edit46"), QString("300"));
    }

    void aQuantityThatIsNoNumberFreezesLaterLines() {
        type("Edit14", "2");
        type("Edit15", "50");
        QCOMPARE(text("Edit46"), QString("100"));
        type("Edit7", "abc");
        type("Edit8", "100");
        QCOMPARE(text("Edit94"), QString("0"));
        QCOMPARE(text("Edit9"), QString("0"));
        // Later lines and the total wait for the correction.
        edit("Edit15")->setText("60");
        QCOMPARE(text("Edit16"), QString("100"));
        QCOMPARE(text("Edit46"), QString("100"));
        // The bad quantity raises no message box.
        QVERIFY(env->ui.shown.isEmpty());
        // Once the quantity reads 1, every line catches up: 1 × 100 = 100, 2 × 60 = 120, total
        // 220.
        edit("Edit7")->setText("1");
        QCOMPARE(text("Edit9"), QString("100"));
        QCOMPARE(text("Edit16"), QString("120"));
        QCOMPARE(text("Edit46"), QString("220"));
    }

    // To the cent, as the save stores it: the total less the received amount rounded to cents.
    void owedAmount_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("owed");
        QTest::newRow("cents") << "100"
                               << "33.33"
                               << "66.67";
        QTest::newRow("not one decimal") << "123.45"
                                         << "100"
                                         << "23.45";
        QTest::newRow("one cent owed") << "10.01"
                                       << "10"
                                       << "0.01";
        QTest::newRow("no binary rest") << "6.44"
                                        << "6.01"
                                        << "0.43";
        // 100.005 rounds to 100.01, and 123.45 − 100.01 = 23.44.
        QTest::newRow("received with a half cent") << "123.45"
                                                   << "100.005"
                                                   << "23.44";
        QTest::newRow("paid too much") << "100"
                                       << "120"
                                       << "-20";
        QTest::newRow("in full") << "100"
                                 << "100"
                                 << "0";
        // A received text of "-" alone leaves the owed amount empty.
        QTest::newRow("sign alone") << "100"
                                    << "-"
                                    << "";
    }
    void owedAmount() {
        QFETCH(QString, price);
        QFETCH(QString, received);
        QFETCH(QString, owed);
        type("Edit7", "1");
        type("Edit8", price);
        type("Edit101", received);
        QCOMPARE(text("Edit102"), owed);
    }

    // A later change of the lines moves the owed amount with the total, so it never shows or
    // prints what an earlier total owed; an emptied received amount leaves it.
    void owedFollowsTheTotal() {
        type("Edit7", "1");
        type("Edit8", "100");
        // 100 − 40 = 60; after the price changes to 200 the owed amount follows the total to 200 −
        // 40 = 160.
        type("Edit101", "40");
        QCOMPARE(text("Edit102"), QString("60"));
        edit("Edit8")->setText("200");
        QCOMPARE(text("Edit46"), QString("200"));
        QCOMPARE(text("Edit102"), QString("160"));
        // Clearing the received amount keeps the last owed amount, 160.
        edit("Edit101")->clear();
        QCOMPARE(text("Edit102"), QString("160"));
    }

    void receivedAmountTakesOnlyNumberCharacters() {
        // Letters, the space and the comma are dropped; digits, the minus sign and the dot remain,
        // giving "123-.5".
        type("Edit101", "1a 2,3-.5x");
        QCOMPARE(text("Edit101"), QString("123-.5"));
        // Full-width digits and text an input method commits are no number characters either.
        QTest::sendKeyEvent(QTest::Click, edit("Edit101"), Qt::Key_unknown, QChar(0xFF15), Qt::NoModifier);
        // The full-width key is ignored, and of the committed "五５,6" only the 6 is kept.
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("五５,6"));
        QApplication::sendEvent(edit("Edit101"), &ime);
        QCOMPARE(text("Edit101"), QString("123-.56"));
        // Editing keys still work: two Backspaces remove "6" and "5", and Delete after Home
        // removes the leading "1".
        QTest::keyClick(edit("Edit101"), Qt::Key_Backspace);
        QTest::keyClick(edit("Edit101"), Qt::Key_Backspace);
        QCOMPARE(text("Edit101"), QString("123-."));
        QTest::keyClick(edit("Edit101"), Qt::Key_Home);
        QTest::sendKeyEvent(QTest::Click, edit("Edit101"), Qt::Key_Delete, QChar(0x7f), Qt::NoModifier);
        QCOMPARE(text("Edit101"), QString("23-."));
        // Tab still leaves the field.
        edit("Edit101")->setFocus();
        QTest::sendKeyEvent(QTest::Click, edit("Edit101"), Qt::Key_Tab, QChar('\t'), Qt::NoModifier);
        QVERIFY(QApplication::focusWidget() != edit("Edit101"));
    }

    void receiveInFullOnAFreshReceipt() {
        // On a new receipt the total is 0, so the button writes 0 as received and 0 as owed.
        page->BitBtn73Click();
        QCOMPARE(text("Edit101"), QString("0"));
        QCOMPARE(text("Edit102"), QString("0"));
    }

    void zeroFillLeavesTypedValues() {
        type("Edit7", "1");
        type("Edit8", "33.33");
        page->biniClick();
        QCOMPARE(text("Edit7"), QString("1"));
        QCOMPARE(text("Edit9"), QString("33.33"));
        for (const char* name : {"Edit14", "Edit15", "Edit95", "Edit99", "Edit65", "Edit66", "Edit67",
                                 "Edit72", "Edit73", "Edit74", "Edit101"})
            QCOMPARE(text(name), QString("0"));
        // With 0 received, the owed amount equals the total, 33.33.
        QCOMPARE(text("Edit46"), QString("33.33"));
        QCOMPARE(text("Edit102"), QString("33.33"));
    }

    // 250 characters plus ten typed: only five of them fit under the 255-character limit.
    void memoTakesAtMost255Characters() {
        page->header().memo->setPlainText(QString(250, QChar(u'备')));
        page->header().memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(page->header().memo, "1234567890");
        QCOMPARE(page->header().memo->toPlainText(), QString(250, QChar(u'备')) + "12345");
    }

    // Columns: the paper layout, the field that holds focus, and the object name expected to hold
    // focus after Enter.
    void enterMovesThroughTheReceipt_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("date") << "2"
                              << "Edit1"
                              << "Edit2";
        QTest::newRow("student without match") << "2"
                                               << "Edit2"
                                               << "Edit78";
        QTest::newRow("parent") << "2"
                                << "Edit78"
                                << "Edit79";
        QTest::newRow("qq") << "2"
                            << "Edit93"
                            << "ComboBox10";
        QTest::newRow("sex") << "2"
                             << "ComboBox10"
                             << "ComboBox11";
        QTest::newRow("class") << "2"
                               << "ComboBox17"
                               << "Edit3";
        QTest::newRow("item without match") << "2"
                                            << "Edit3"
                                            << "Edit7";
        QTest::newRow("quantity") << "2"
                                  << "Edit7"
                                  << "Edit8";
        QTest::newRow("price") << "2"
                               << "Edit8"
                               << "Edit94";
        QTest::newRow("discount") << "2"
                                  << "Edit94"
                                  << "Edit9";
        QTest::newRow("amount 1") << "2"
                                  << "Edit9"
                                  << "Edit10";
        QTest::newRow("amount 2 to received") << "2"
                                              << "Edit16"
                                              << "Edit101";
        QTest::newRow("amount 3") << "2"
                                  << "Edit23"
                                  << "Edit24";
        QTest::newRow("amount 4, six lines") << "2"
                                             << "Edit30"
                                             << "Edit31";
        QTest::newRow("amount 4, four lines") << "3"
                                              << "Edit30"
                                              << "BitBtn3";
        QTest::newRow("amount 5") << "4"
                                  << "Edit37"
                                  << "Edit38";
        QTest::newRow("price 6 skips discount") << "2"
                                                << "Edit43"
                                                << "Edit44";
        QTest::newRow("amount 6") << "2"
                                  << "Edit44"
                                  << "Edit101";
        QTest::newRow("received") << "2"
                                  << "Edit101"
                                  << "BitBtn3";
    }
    void enterMovesThroughTheReceipt() {
        QFETCH(QString, layout);
        QFETCH(QString, from);
        QFETCH(QString, to);
        f.newReceipt(layout);
        auto* start = page->findChild<QWidget*>(from);
        start->setFocus();
        // A widget with a focus proxy, such as an editable combo box, passes focus on to it, so
        // the proxy is what must hold focus.
        QCOMPARE(QApplication::focusWidget(), start->focusProxy() ? start->focusProxy() : start);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // An editable combo box keeps the focus in its line edit.
        if (qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
        QCOMPARE(focused->objectName(), to);
    }

    void receiptDateButton_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void receiptDateButton() {
        QFETCH(bool, confirm);
        // BitBtn16 is shown only while the date field or the button itself has focus.
        QVERIFY(namedChild<QPushButton>(page, "BitBtn16")->isHidden());
        page->header().date->setFocus();
        QVERIFY(!namedChild<QPushButton>(page, "BitBtn16")->isHidden());
        page->header().parent->setFocus();
        QVERIFY(namedChild<QPushButton>(page, "BitBtn16")->isHidden());

        // The button hides also when it loses the focus itself.
        page->header().date->setFocus();
        namedChild<QPushButton>(page, "BitBtn16")->setFocus();
        QVERIFY(!namedChild<QPushButton>(page, "BitBtn16")->isHidden());
        page->header().student->setFocus();
        QVERIFY(namedChild<QPushButton>(page, "BitBtn16")->isHidden());

        page->header().date->setFocus();
        // An impossible date text, which a cancelled dialog must leave untouched.
        page->header().date->setText("2026-13-45");
        namedChild<QPushButton>(page, "BitBtn16")->setFocus();
        // Handles the next dialog to open: it sets 2025-03-07 in the TBrDateForm and then accepts
        // or rejects.
        env->ui.dialogs.enqueue([confirm](QDialog* d) {
            static_cast<TBrDateForm*>(d)->setDate(QDate(2025, 3, 7));
            return confirm ? QDialog::Accepted : QDialog::Rejected;
        });
        namedChild<QPushButton>(page, "BitBtn16")->click();
        QCOMPARE(page->header().date->text(), confirm ? QString("2025-03-07") : QString("2026-13-45"));
        // The button is hidden after the dialog either way; only a confirmed date moves the focus
        // on to the student field.
        QVERIFY(namedChild<QPushButton>(page, "BitBtn16")->isHidden());
        if (confirm) QCOMPARE(QApplication::focusWidget(), page->header().student);
    }

    // Last: it ends the program's window.
    void backClosesTheProgram() {
        // BitBtn4 leaves the main window hidden and the database disconnected.
        page->BitBtn4Click();
        QVERIFY(!w->isVisible());
        QVERIFY(!dbhouse->connected());
    }
};

FEEBOOK_TEST_MAIN(TestEntryPage)
#include "tst_entrypage.moc"
