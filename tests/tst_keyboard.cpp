/*
 * Drives the real receipt entry page and several dialogs with simulated key presses and clicks,
 * and checks where the focus lands, what fields hold and what the database stores. An
 * EntryPageFixture holds the environment and page. The helpers read and type into whatever widget
 * holds the focus, so each test's steps depend on where the previous Enter moved it. beforeCase
 * starts a new receipt for every case. afterCase fails any case in which the environment recorded
 * a dialog it did not expect. Dialog handlers queued through chooseFirstRow must be queued before
 * the key press that opens the picker.
 */
#include "EntryPageFixture.h"
#include "KeyTyping.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "frame/TFormmain.h"
#include "pages/backup/TFormqcsj.h"
#include "pages/backup/TFormxtbf.h"
#include "pages/login/TFormdl.h"
#include "pages/receipts/EntryPage.h"
#include "pages/receipts/PickerDialog.h"
#include "pages/receipts/TFormdcsp.h"
#include "pages/support/TFormzxbz.h"
#include "widgets/NamedChild.h"
#include "widgets/TBrDateForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

// The keyboard as a desktop user has it, on the real entry page and dialogs: Enter presses the
// focused button, and a field the program moves the focus to takes what is typed in place of
// its old text.
class TestKeyboard : public TestCases {
    Q_OBJECT
    EntryPageFixture f;
    // References into the fixture rather than copies, so the tests always see the fixture's
    // current environment and page.
    std::unique_ptr<TestEnv>& env = f.env;
    EntryPage*& page = f.page;

    // The control holding the focus; an editable combo rather than its line edit.
    static QWidget* focused() {
        // An editable combo hands the focus to its inner line edit, whose parent is the combo.
        // Returning the combo lets focus checks compare against the combo's own object name, such
        // as ComboBox10.
        QWidget* w = QApplication::focusWidget();
        if (w && qobject_cast<QComboBox*>(w->parentWidget())) return w->parentWidget();
        return w;
    }
    static QString focusedName() { return focused() ? focused()->objectName() : QString(); }
    static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    static void type(const QString& text) { typeText(QApplication::focusWidget(), text); }
    // The picker that opens next chooses its first row.
    void chooseFirstRow() {
        // Queues a handler in the environment for the next dialog it shows, so this must run
        // before the Enter that opens the picker. The handler returns the dialog's result as the
        // outcome of that dialog.
        env->ui.dialogs.enqueue([](QDialog* d) {
            auto* picker = static_cast<PickerDialog*>(d);
            // Makes row 0, column 1 the grid's current cell, then clicks BitBtn2, which
            // enterPressesTheFocusedDialogButton shows ends the picker with PickerDialog::Yes.
            namedChild<DbGrid>(picker, "DBGrid1")
                ->setCurrentIndex(namedChild<DbGrid>(picker, "DBGrid1")->model()->index(0, 1));
            namedChild<QPushButton>(picker, "BitBtn2")->click();
            return picker->result();
        });
    }
    static void showActive(QWidget* w) {
        w->show();
        w->activateWindow();
        // Waiting for activation matters: focus and key events only reach widgets once their
        // window is really active.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase() {
        f.start([](TestEnv& fresh) {
            // Seeds the one item 钢琴课, with code gqk and price 150. Typing gq in the item field
            // later reaches it through the picker, and its 150 is the price the picker writes.
            fresh.exec("insert into x_spb(gg,pyzjh,xh,dj) values ('钢琴课','gqk','',150)");
        });
    }
    void cleanupTestCase() { f.stop(); }

protected:
    void beforeCase() override { f.newReceipt(); }
    void afterCase() override {
        // Any dialog or message the environment did not expect fails the case, with their texts
        // listed.
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
    }

private slots:
    // Walks a whole receipt with Enter and typing alone, checking the focus at each step. A step
    // that lands on the wrong field fails at that comparison, before later typing goes astray.
    void enterAloneTakesAReceiptFromDateToSave() {
        const QString number = page->header().number->text();
        page->header().date->setFocus();
        enter();
        QCOMPARE(focusedName(), QString("Edit2"));
        type("王小明"); // nobody of that name yet: on to the parent
        enter();
        QCOMPARE(focusedName(), QString("Edit78"));
        type("王父");
        // Each Enter here moves on without any typing, in this fixed order.
        for (const char* next :
             {"Edit79", "Edit93", "ComboBox10", "ComboBox11", "ComboBox12", "ComboBox17", "Edit3"}) {
            enter();
            QCOMPARE(focusedName(), QString(next));
        }
        // The picker writes quantity 1 and the price and moves to the quantity: typing replaces both.
        type("gq");
        chooseFirstRow();
        enter();
        QCOMPARE(focusedName(), QString("Edit7"));
        // Shows that the picker wrote quantity 1. The next line's single typed 3 then shows that
        // the old text was replaced rather than appended to.
        QCOMPARE(namedChild<QLineEdit>(page, "Edit7")->text(), QString("1"));
        type("3");
        QCOMPARE(namedChild<QLineEdit>(page, "Edit7")->text(), QString("3"));
        enter();
        QCOMPARE(focusedName(), QString("Edit8"));
        type("120");
        QCOMPARE(namedChild<QLineEdit>(page, "Edit8")->text(), QString("120"));
        for (const char* next : {"Edit94", "Edit9", "Edit10"}) {
            enter();
            QCOMPARE(focusedName(), QString(next));
        }
        type("教材费"); // a new item: on to its quantity
        enter();
        QCOMPARE(focusedName(), QString("Edit14"));
        type("1");
        enter();
        type("50");
        for (const char* next : {"Edit95", "Edit16", "Edit101"}) {
            enter();
            QCOMPARE(focusedName(), QString(next));
        }
        // 3 × 120 for the first item plus 1 × 50 for the second gives 410. Typing 400 as the
        // received amount leaves the 10 unpaid that the saved row is checked for.
        QCOMPARE(page->header().total->text(), QString("410"));
        type("400");
        enter();
        // Enter on the received amount leads to the save button, and the Enter after it presses
        // that button.
        QCOMPARE(focusedName(), QString("BitBtn3"));
        enter();

        // Saving must show no message at all; if one appears, its text is printed.
        QVERIFY2(env->ui.shown.isEmpty(), qPrintable(env->ui.texts().join(", ")));
        const QString receipt = QStringLiteral("djh = '%1'").arg(number);
        QCOMPARE(env->count("x_djb", receipt + " and dwmc = '王小明' and jz = '王父' and hjje = 410 and "
                                               "sskje = 400 and wfkje = 10"),
                 1);
        // One detail row per item, carrying the typed quantity and price rather than the picker's
        // 1 and 150.
        QCOMPARE(env->count("x_djmxb", receipt + " and gg = '钢琴课' and sl = 3 and dj = 120"), 1);
        QCOMPARE(env->count("x_djmxb", receipt + " and gg = '教材费' and sl = 1 and dj = 50"), 1);
        // Saved, and the page holds the next receipt.
        QVERIFY(page->header().number->text() != number);
        QVERIFY(page->header().student->text().isEmpty());
    }

    // Each row presets the target field's old text and presses Enter in the field before it.
    // Typing must then replace the old text whole, whether the target is a line edit or an
    // editable combo.
    void typingReplacesWhatTheFocusMovedTo_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("typed");
        QTest::newRow("filled price") << "Edit7"
                                      << "Edit8"
                                      << "150"
                                      << "120";
        QTest::newRow("discount") << "Edit8"
                                  << "Edit94"
                                  << "10"
                                  << "5";
        QTest::newRow("received amount") << "Edit16"
                                         << "Edit101"
                                         << "300"
                                         << "280";
        QTest::newRow("combo") << "Edit93"
                               << "ComboBox10"
                               << "男"
                               << "女";
        // With an item name that has no match, Enter goes straight on to the quantity with no
        // picker, so no dialog handler is queued.
        QTest::newRow("item without match") << "Edit3"
                                            << "Edit7"
                                            << "2"
                                            << "4";
    }
    void typingReplacesWhatTheFocusMovedTo() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, old);
        QFETCH(QString, typed);
        auto* target = page->findChild<QWidget*>(to);
        QLineEdit* field = qobject_cast<QLineEdit*>(target);
        // A target that is not a line edit is taken as an editable combo; the only such row names
        // ComboBox10.
        if (!field) field = static_cast<QComboBox*>(target)->lineEdit();
        field->setText(old);
        // Only this row needs a non-matching item name, so that Enter skips the picker.
        if (from == "Edit3") namedChild<QLineEdit>(page, "Edit3")->setText("没有的项目");
        page->findChild<QWidget*>(from)->setFocus();
        enter();
        // The target is compared as a widget, not by name; focused() has already mapped a combo's
        // inner edit to the combo.
        QCOMPARE(focused(), target);
        type(typed);
        QCOMPARE(field->text(), typed);
    }

    // Only code's moves select: a click places the cursor, and a window coming back to the
    // front finds its field as it was left, unless code moved the focus meanwhile.
    void clicksAndWindowChangesKeepTheCursor_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("selected");
        QTest::newRow("mouse click") << "click"
                                     << "";
        QTest::newRow("window back to the same field") << "back"
                                                       << "";
        QTest::newRow("code moved the focus meanwhile") << "moved"
                                                        << "150";
    }
    void clicksAndWindowChangesKeepTheCursor() {
        QFETCH(QString, how);
        QFETCH(QString, selected);
        // In every case Edit8 holds 150 before the focus changes, so a selection of exactly 150
        // shows that the whole text was selected.
        namedChild<QLineEdit>(page, "Edit8")->setText("150");
        if (how == "click") {
            namedChild<QLineEdit>(page, "Edit7")->setFocus();
            QTest::mouseClick(namedChild<QLineEdit>(page, "Edit8"), Qt::LeftButton, {},
                              QPoint(2, namedChild<QLineEdit>(page, "Edit8")->height() / 2));
        } else {
            namedChild<QLineEdit>(page, "Edit8")->setFocus();
            if (how == "moved") namedChild<QLineEdit>(page, "Edit7")->setFocus();
            // End clears any selection the focus move made, leaving the cursor at the end as a
            // user would. In the back case, the field must still have no selection when the window
            // returns.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            // A second top-level window takes activation away from the main window, then f.w is
            // activated again.
            QWidget other;
            showActive(&other);
            // Moving the focus while the window is inactive counts as a move by code, so Edit8 is
            // expected fully selected on return.
            if (how == "moved") namedChild<QLineEdit>(page, "Edit8")->setFocus();
            f.w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.w));
        }
        QCOMPARE(QApplication::focusWidget(), namedChild<QLineEdit>(page, "Edit8"));
        QCOMPARE(namedChild<QLineEdit>(page, "Edit8")->selectedText(), selected);
    }

    void enterPressesTheFocusedDialogButton_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("date picker 关闭") << "date"
                                          << "cancelBtn" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("date picker 确定") << "date"
                                          << "OKBtn" << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("picker 选择") << "picker"
                                     << "BitBtn2" << int(Qt::Key_Return) << PickerDialog::Yes;
        QTest::newRow("picker 取消, keypad") << "picker"
                                             << "BitBtn3" << int(Qt::Key_Enter) << PickerDialog::No;
        QTest::newRow("login 确定") << "login"
                                    << "BitBtn1" << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("login 退出") << "login"
                                    << "BitBtn2" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("backup 关闭") << "backup"
                                     << "BitBtn3" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("clear data 取消") << "clear"
                                         << "BitBtn2" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("support 返回") << "support"
                                      << "BitBtn3" << int(Qt::Key_Enter) << int(QDialog::Rejected);
    }
    void enterPressesTheFocusedDialogButton() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, result);
        // The dialog is owned by the unique_ptr, so each row's dialog is destroyed when the row
        // ends.
        std::unique_ptr<QDialog> d;
        if (dialog == "date") d = std::make_unique<TBrDateForm>(f.w);
        if (dialog == "picker") {
            // The picker dialog reads qdcsp, so the query is given its SQL and opened before the
            // dialog is built.
            dbhouse->qdcsp->setSql("select * from x_spb");
            dbhouse->qdcsp->open();
            d = std::make_unique<TFormdcsp>(f.w);
        }
        if (dialog == "login") {
            auto* login = new TFormdl(f.w);
            d.reset(login);
            // FormShow must succeed before the fields are filled. The combo text and
            // TestEnv::AdminPassword are what let 确定 end in Accepted.
            QVERIFY(login->FormShow());
            namedChild<QComboBox>(login, "ComboBox1")->setCurrentText("086");
            namedChild<QLineEdit>(login, "Edit1")->setText(TestEnv::AdminPassword);
        }
        if (dialog == "backup") d = std::make_unique<TFormxtbf>(f.w);
        if (dialog == "clear") d = std::make_unique<TFormqcsj>(f.w);
        if (dialog == "support") d = std::make_unique<TFormzxbz>(f.w);
        // -1 matches none of the expected results, so a button that hid the dialog without setting
        // a result still fails the comparison.
        d->setResult(-1);
        showActive(d.get());
        auto* b = d->findChild<QPushButton*>(button);
        b->setFocus();
        // Qt::Key_Enter is the keypad key, so it carries the keypad modifier a real keypad press
        // would carry.
        QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(d->isHidden());
        QCOMPARE(d->result(), result);
        // Closes the picker's query after every row, so no later case finds it open.
        dbhouse->qdcsp->close();
    }

    void enterInAFieldPressesOnlyTheDefaultTheDialogNamed_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("no default named") << false;
        QTest::newRow("default named") << true;
    }
    void enterInAFieldPressesOnlyTheDefaultTheDialogNamed() {
        QFETCH(bool, named);
        QDialog d(f.w);
        auto* layout = new QVBoxLayout(&d);
        auto* field = new QLineEdit(&d);
        auto* first = new QPushButton("first", &d);
        auto* second = new QPushButton("second", &d);
        // The field comes first in the layout, followed by the two buttons.
        for (QWidget* w : std::initializer_list<QWidget*>{field, first, second})
            layout->addWidget(w);
        // Only the named row gives the second button the default role; the first button never has
        // it.
        second->setDefault(named);
        QStringList pressed;
        connect(first, &QPushButton::clicked, &d, [&pressed] { pressed << "first"; });
        connect(second, &QPushButton::clicked, &d, [&pressed] { pressed << "second"; });
        showActive(&d);
        // Having had the focus makes no button the default either.
        first->setFocus();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        // Enter in the field must press the named default and nothing else, and with no named
        // default it must press nothing.
        QCOMPARE(pressed, named ? QStringList{"second"} : QStringList{});
    }

    void heldEnterPressesOnce() {
        int presses = 0;
        // The lambda captures the local counter by reference. The connection is broken before the
        // function returns so that later clicks on BitBtn73 do not write to a counter that no
        // longer exists.
        const auto counting = connect(namedChild<QPushButton>(page, "BitBtn73"), &QPushButton::clicked, this,
                                      [&presses] { ++presses; });
        namedChild<QPushButton>(page, "BitBtn73")->setFocus();
        QTest::keyPress(namedChild<QPushButton>(page, "BitBtn73"), Qt::Key_Return);
        // The final true marks this press as auto-repeated, as when the key is held down. Only the
        // first, non-repeated press may click.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
        QApplication::sendEvent(namedChild<QPushButton>(page, "BitBtn73"), &repeat);
        QTest::keyRelease(namedChild<QPushButton>(page, "BitBtn73"), Qt::Key_Return);
        disconnect(counting);
        QCOMPARE(presses, 1);
    }
};

FEEBOOK_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
