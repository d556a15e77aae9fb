/*
 * Tests the entry page's student picker TFormdcdw and fee-item picker TFormdcsp, reached by Enter
 * in a name field or through BitBtn5 and BitBtn7. One EntryPageFixture is started once, with three
 * students and three fee items seeded, and each case begins a new receipt. Picker actions are
 * queued on env->ui.dialogs and run while the picker is open. afterCase requires that there were
 * no stray messages, that every script was used, that both picker queries are closed and that both
 * dialog globals are cleared.
 */
#include "EntryPageFixture.h"
#include "KeyTyping.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "frame/TFormmain.h"
#include "pages/receipts/EntryPage.h"
#include "pages/receipts/TFormdcdw.h"
#include "pages/receipts/TFormdcsp.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <memory>

// The student and fee-item pickers of the entry page, driven through Enter in the name fields.
class TestPickers : public TestCases {
    Q_OBJECT
    EntryPageFixture f;
    // These reference members bind to the fixture's own fields, so they always see the objects
    // that f.start and f.newReceipt put there.
    std::unique_ptr<TestEnv>& env = f.env;
    TFormmain*& w = f.w;
    EntryPage*& page = f.page;

    QLineEdit* edit(const QString& name) const { return f.edit(name); }
    QString text(const QString& name) const { return f.text(name); }
    // Focus is set first so the Return key reaches the field as a user's key press would.
    void enterIn(QWidget* field) const {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    }
    static int rows(PickerDialog* d) { return namedChild<DbGrid>(d, "DBGrid1")->model()->rowCount(); }
    // Column 1 is used because the titles checked below sit at index 1 in both pickers.
    static void selectRow(PickerDialog* d, int row) {
        namedChild<DbGrid>(d, "DBGrid1")
            ->setCurrentIndex(namedChild<DbGrid>(d, "DBGrid1")->model()->index(row, 1));
    }
    // Queues a dialog script that records the rows shown, then cancels.
    void cancelAndCount(int* shownRows) {
        // shownRows is written while the picker runs, during the call that opens it, so the
        // caller's local is still alive.
        env->ui.dialogs.enqueue([shownRows](QDialog* d) {
            auto* picker = static_cast<PickerDialog*>(d);
            *shownRows = rows(picker);
            namedChild<QPushButton>(picker, "BitBtn3")->click();
            return picker->result();
        });
    }
    // Queues a dialog script that chooses the given row with "选择".
    void choose(int row) {
        env->ui.dialogs.enqueue([row](QDialog* d) {
            auto* picker = static_cast<PickerDialog*>(d);
            selectRow(picker, row);
            namedChild<QPushButton>(picker, "BitBtn2")->click();
            return picker->result();
        });
    }

private slots:
    // 张三 and 张三丰 share both the name start and the initials zs. 张三丰 has no other details, so
    // choosing it clears every detail field.
    void initTestCase() {
        f.start([](TestEnv& fresh) {
            fresh.exec("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) values "
                       "('张三','zs','张父','13800000000','10001','男','一中','一年级','一班'),"
                       "('张三丰','zsf',null,null,null,null,null,null,null),"
                       "('李四','ls','李母','13900000000','10002','女','二中','二年级','二班')");
            // 语文 and 语文提高 both start with yw, and 英语 starts with y.
            fresh.exec(
                "insert into x_spb(gg,pyzjh,xh,dj) values ('语文','yw','初级',150),('英语','yy','',33.3),"
                "('语文提高','ywtg','高级',200)");
        });
    }
    void cleanupTestCase() { f.stop(); }

protected:
    // Each case starts from a new receipt on the same page.
    void beforeCase() override { f.newReceipt(); }
    void afterCase() override {
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
        QVERIFY(env->ui.dialogs.isEmpty());
        // Each run ends with its query closed and its dialog gone.
        QVERIFY(!dbhouse->qdcdw->active());
        QVERIFY(!dbhouse->qdcsp->active());
        QVERIFY(!Formdcdw && !Formdcsp);
    }

private slots:
    void studentFoundByNameOrInitials_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");
        // Matching is on the start of the name or of the initials. "张" and "zs" each find two
        // students, "zsf" finds one and still asks, an empty field lists all three, and "三" finds
        // none because it only occurs mid-name.
        QTest::newRow("beginning of the name") << "张" << 2;
        QTest::newRow("initials") << "zs" << 2;
        QTest::newRow("one match still asks") << "zsf" << 1;
        QTest::newRow("empty lists everyone") << "" << 3;
        QTest::newRow("not the middle") << "三" << 0;
    }
    void studentFoundByNameOrInitials() {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        typeText(page->header().student, typed);
        page->header().parent->setText("原家长");
        int shownRows = -1;
        // No picker opens on no match, so a script is queued only when rows are expected.
        if (shown > 0) cancelAndCount(&shownRows);
        enterIn(page->header().student);
        if (shown > 0) QCOMPARE(shownRows, shown);
        // "取消" and no match change nothing; no match moves on to the parent.
        QCOMPARE(text("Edit2"), typed);
        QCOMPARE(text("Edit78"), QString("原家长"));
        // After a cancel, focus stays on the student field. With no match it moves to the parent
        // field.
        QCOMPARE(QApplication::focusWidget(), shown > 0 ? page->header().student : page->header().parent);
        QVERIFY(env->ui.shown.isEmpty());
    }

    void choosingAStudentOverwritesItsFields() {
        typeText(page->header().student, "zs");
        for (const char* name : {"Edit78", "Edit79", "Edit93"})
            edit(name)->setText("typed");
        page->header().school->setEditText("typed");
        // Row 1 for "zs" is 张三丰, whose empty details overwrite the values typed above.
        choose(1);
        namedChild<QPushButton>(page, "BitBtn5")->click();
        QCOMPARE(text("Edit2"), QString("张三丰"));
        for (const char* name : {"Edit78", "Edit79", "Edit93"})
            QVERIFY2(text(name).isEmpty(), name);
        QVERIFY(page->header().school->currentText().isEmpty());

        // "ls" matches only 李四. This time the picker is reached by calling BitBtn5Click directly
        // instead of clicking, and its details fill every field.
        page->header().student->setText("ls");
        choose(0);
        page->BitBtn5Click();
        QCOMPARE(text("Edit2"), QString("李四"));
        QCOMPARE(text("Edit78"), QString("李母"));
        QCOMPARE(text("Edit79"), QString("13900000000"));
        QCOMPARE(text("Edit93"), QString("10002"));
        QCOMPARE(page->header().sex->currentText(), QString("女"));
        QCOMPARE(page->header().school->currentText(), QString("二中"));
        QCOMPARE(page->header().grade->currentText(), QString("二年级"));
        QCOMPARE(page->header().className->currentText(), QString("二班"));
        QCOMPARE(QApplication::focusWidget(), page->header().parent);
    }

    void dialogFilterAndChoice() {
        page->header().student->setText("张");
        int resultsWhileEmpty = -1;
        env->ui.dialogs.enqueue([&](QDialog* d) {
            auto* picker = static_cast<TFormdcdw*>(d);
            // The checks run inside an immediately called lambda, because a failing QCOMPARE
            // returns from the function it is in; this way the callback still reaches its own
            // return of the result.
            [&] {
                QCOMPARE(Formdcdw, picker);
                QCOMPARE(picker->windowTitle(), QString("单位信息查询"));
                QCOMPARE(namedChild<QLabel>(picker, "Label1")->text(), QString("输入姓名或拼音助记符"));
                QVERIFY(namedChild<QLineEdit>(picker, "Edit1")->text().isEmpty());
                QVERIFY(namedChild<DbGrid>(picker, "DBGrid1")->hasRowNumbers());
                QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->columns().at(1).title, QString("学生姓名"));
                typeText(namedChild<QLineEdit>(picker, "Edit1"), "zzz");
                QCOMPARE(rows(picker), 0);
                // Nothing to choose: the dialog stays open, whatever is pressed.
                namedChild<QPushButton>(picker, "BitBtn2")->click();
                QTest::keyClick(namedChild<DbGrid>(picker, "DBGrid1"), Qt::Key_Return);
                QTest::keyClick(namedChild<QLineEdit>(picker, "Edit1"), Qt::Key_Return);
                QTest::keyClick(namedChild<QLineEdit>(picker, "Edit1"), Qt::Key_Escape);
                // A result of 0 records that no press closed the dialog while the list was empty.
                resultsWhileEmpty = picker->result();
                namedChild<QLineEdit>(picker, "Edit1")->clear();
                QCOMPARE(rows(picker), 3);
                // The dialog's own column widths stay whatever the rows hold.
                const QList<GridColumn> columns = namedChild<DbGrid>(picker, "DBGrid1")->columns();
                // Column 2 keeps its set width of 46, and every column keeps the width the dialog
                // gives it.
                QCOMPARE(columns.at(2).width, 46);
                for (int c = 0; c < columns.size(); ++c)
                    QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->columnWidth(c), columns[c].width);
                // "l" leaves only 李四, through its initials ls. Return then chooses it.
                typeText(namedChild<QLineEdit>(picker, "Edit1"), "l");
                QCOMPARE(rows(picker), 1);
                QTest::keyClick(namedChild<DbGrid>(picker, "DBGrid1"), Qt::Key_Return);
            }();
            return picker->result();
        });
        page->BitBtn5Click();
        QCOMPARE(resultsWhileEmpty, 0);
        QCOMPARE(text("Edit2"), QString("李四"));
    }

    void wheelAndDoubleClickInTheDialog() {
        page->header().student->setText("");
        env->ui.dialogs.enqueue([](QDialog* d) {
            auto* picker = static_cast<PickerDialog*>(d);
            picker->show();
            picker->activateWindow();
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(picker));
                QTRY_VERIFY(picker->isActiveWindow());
                QCOMPARE(QApplication::focusWidget(), namedChild<DbGrid>(picker, "DBGrid1"));
                auto turn = [picker](int delta) {
                    QWidget* vp = namedChild<DbGrid>(picker, "DBGrid1")->viewport();
                    QWheelEvent wheel(QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), QPoint(),
                                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                      false);
                    QApplication::sendEvent(vp, &wheel);
                };
                // One row per wheel message, however far the wheel turned.
                turn(-360);
                QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->currentIndex().row(), 1);
                turn(-120);
                turn(120);
                QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->currentIndex().row(), 1);
            }();
            // The signal is emitted directly to choose the current row, row 1, which is 张三丰.
            emit namedChild<DbGrid>(picker, "DBGrid1")
                ->doubleClicked(namedChild<DbGrid>(picker, "DBGrid1")->currentIndex());
            return picker->result();
        });
        page->BitBtn5Click();
        QCOMPARE(text("Edit2"), QString("张三丰"));
    }

    // A double click on the grid's empty space below the rows chooses the current row too.
    void doubleClickBelowTheRowsChooses() {
        page->header().student->setText("ls");
        env->ui.dialogs.enqueue([](QDialog* d) {
            auto* picker = static_cast<PickerDialog*>(d);
            picker->show();
            QWidget* vp = namedChild<DbGrid>(picker, "DBGrid1")->viewport();
            const QPoint below(vp->width() / 2, vp->height() - 3);
            // Checks that the point really is empty space below the rows before the double click
            // there.
            [&] { QVERIFY(!namedChild<DbGrid>(picker, "DBGrid1")->indexAt(below).isValid()); }();
            QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, below);
            return picker->result();
        });
        page->BitBtn5Click();
        QCOMPARE(text("Edit2"), QString("李四"));
    }

    void feeItemSetsQuantityOneAndTheAmountFollows_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("takesModel");
        QTest::newRow("line 1") << 1 << true;
        QTest::newRow("line 4") << 4 << true;
        QTest::newRow("line 5") << 5 << false;
        QTest::newRow("line 6") << 6 << false;
    }
    void feeItemSetsQuantityOneAndTheAmountFollows() {
        QFETCH(int, line);
        QFETCH(bool, takesModel);
        const EntryPage::ReceiptLine& l = page->line(line);
        l.model->setText("旧规格");
        typeText(l.quantity, "5");
        typeText(l.price, "90");
        // Before the choice the amount follows the typed values: 5 × 90 = 450.
        QCOMPARE(l.amount->text(), QString("450"));
        l.name->setText("yw");
        int shown = -1;
        env->ui.dialogs.enqueue([&shown](QDialog* d) {
            auto* picker = static_cast<TFormdcsp*>(d);
            shown = rows(picker);
            [&] {
                QCOMPARE(Formdcsp, picker);
                QCOMPARE(picker->windowTitle(), QString("商品信息"));
                QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->columns().at(1).title, QString("项目名称"));
            }();
            selectRow(picker, 0);
            namedChild<QPushButton>(picker, "BitBtn2")->click();
            return picker->result();
        });
        enterIn(l.name);
        // "yw" lists 语文 and 语文提高. Row 0, 语文 at 150, sets quantity 1 and discount 0, so amount = 1
        // × 150 = 150. The header total is 150 because this is the only filled line.
        QCOMPARE(shown, 2);
        QCOMPARE(l.name->text(), QString("语文"));
        QCOMPARE(l.model->text(), takesModel ? QString("初级") : QString("旧规格"));
        QCOMPARE(l.quantity->text(), QString("1"));
        QCOMPARE(l.price->text(), QString("150"));
        QCOMPARE(l.discount->text(), QString("0"));
        QCOMPARE(l.amount->text(), QString("150"));
        QCOMPARE(page->header().total->text(), QString("150"));
        QCOMPARE(QApplication::focusWidget(), l.quantity);
    }

    // "y" lists all three items: yw, yy and ywtg. Cancelling keeps the typed name and quantity and
    // leaves the price empty.
    void feeItemCancelAndNoMatch() {
        namedChild<QLineEdit>(page, "Edit10")->setText("y");
        namedChild<QLineEdit>(page, "Edit14")->setText("2");
        int shown = -1;
        cancelAndCount(&shown);
        page->BitBtn7Click();
        QCOMPARE(shown, 3);
        QCOMPARE(text("Edit10"), QString("y"));
        QCOMPARE(text("Edit14"), QString("2"));
        QVERIFY(text("Edit15").isEmpty());

        // A new fee item: the typed name stays and the quantity comes next.
        namedChild<QLineEdit>(page, "Edit17")->setText("书法");
        // "书法" matches no item, so no picker opens; the name stays and focus moves to Edit21, the
        // next field to fill.
        enterIn(namedChild<QLineEdit>(page, "Edit17"));
        QCOMPARE(text("Edit17"), QString("书法"));
        QCOMPARE(QApplication::focusWidget(), namedChild<QLineEdit>(page, "Edit21"));
    }
};

// Entry point for this class; the moc include follows because Q_OBJECT is declared in this file.
FEEBOOK_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
