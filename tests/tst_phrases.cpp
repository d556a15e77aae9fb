/*
 * Tests the summary-phrase lookup SummaryPhraseLookup, its picker TFormdczyxx and
 * RememberSummaryPhrase against the x_zyb table. Before each case a fresh TestEnv is seeded with
 * four phrases, and a line edit is created as a child of an owner widget; the lookup is then
 * called on that field and owner. Picker behaviour is scripted by queuing a callback through
 * withPicker, which runs while the picker is open. afterCase requires that there were no
 * unexpected messages, that every queued script was used and that the global Formdczyxx is cleared
 * again.
 */
#include "DialogScript.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/phrases/SummaryPhrases.h"
#include "pages/accounts/phrases/TFormdczyxx.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>

namespace {
// Reads column 0 of every row in the picker grid's model, which holds the phrases in display
// order.
QStringList shownPhrases(const TFormdczyxx* picker) {
    QStringList out;
    const QAbstractItemModel* m = namedChild<DbGrid>(picker, "DBGrid1")->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

// Moves the grid's cursor to the row directly, without a mouse click.
void selectRow(TFormdczyxx* picker, int row) {
    namedChild<DbGrid>(picker, "DBGrid1")
        ->setCurrentIndex(namedChild<DbGrid>(picker, "DBGrid1")->model()->index(row, 0));
}
} // namespace

// The "选择" beside the summary fields of the repayment and refund dialogs, and its picker.
class TestPhrases : public TestCases {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Parent of the field and the owner expected for the picker. Resetting it also deletes field,
    // which is its child.
    std::unique_ptr<QWidget> owner;
    QLineEdit* field = nullptr;

    // Queues a picker script; the script's own checks run inside it.
    void withPicker(std::function<void(TFormdczyxx*)> script) { queueDialog<TFormdczyxx>(env->ui, script); }
    // Reads every stored phrase, sorted, straight from the connection, so the check does not
    // depend on any query of the page.
    QStringList stored() const {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
        q.exec("select zymc from x_zyb order by zymc");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

protected:
    // Any owner and env left over are dropped first; then a new environment is seeded and a new
    // field is made.
    void beforeCase() override {
        owner.reset(); // a failed check in cleanup leaves the last ones
        env.reset();
        env = std::make_unique<TestEnv>();
        // Seeds 交学费, 分期还款, 交学费补缴 and 退课. Two of them start with 交学费, and only one starts with 分.
        env->exec("insert into x_zyb(zymc) values ('交学费'),('分期还款'),('交学费补缴'),('退课')");
        owner = std::make_unique<QWidget>();
        field = new QLineEdit(owner.get());
    }
    void afterCase() override {
        // On failure the message lists the unexpected texts. The return this triggers skips the
        // resets below.
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
        QVERIFY(env->ui.dialogs.isEmpty());
        // The picker's global pointer must be cleared once the lookup returns.
        QVERIFY(!Formdczyxx);
        owner.reset();
        env.reset();
    }

private slots:

    // Typed text, whether the picker opens (answered "返回"), the rows it shows, the field after.
    void lookupCompletesWhatWasTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("after");
        const QStringList none;
        // Matching is by prefix. "分" has one match and is completed without a picker. "交学费" is a
        // whole phrase and also the start of another, so the picker opens. "学费" starts no phrase
        // and stays. An empty field lists all four.
        QTest::newRow("one phrase, text shorter") << "分" << none << "分期还款";
        QTest::newRow("whole phrase and start of another")
            << "交学费" << QStringList{"交学费", "交学费补缴"} << "交学费";
        QTest::newRow("no match keeps the text") << "学费" << none << "学费";
        QTest::newRow("empty lists every phrase")
            << "" << QStringList{"交学费", "交学费补缴", "分期还款", "退课"} << "";
    }
    void lookupCompletesWhatWasTyped() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QString, after);
        field->setText(typed);
        QStringList seen;
        QWidget* pickerOwner = nullptr;
        // A script is queued only when a picker is expected; a picker opened without one would
        // fail the case in afterCase.
        if (!listed.isEmpty())
            withPicker([&](TFormdczyxx* picker) {
                QCOMPARE(Formdczyxx, picker);
                pickerOwner = picker->parentWidget();
                QCOMPARE(picker->windowTitle(), QString("摘要信息查询"));
                QVERIFY(namedChild<QLineEdit>(picker, "Edit1")->text().isEmpty());
                seen = shownPhrases(picker);
                // The picker opens with its cursor on the first row.
                QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->currentIndex().row(), 0);
                namedChild<QPushButton>(picker, "BitBtn2")->click();
            });
        SummaryPhraseLookup(field, owner.get());
        QCOMPARE(seen, listed);
        QCOMPARE(field->text(), after);
        QVERIFY(env->ui.shown.isEmpty());
        // The list stays open after no or one match and is closed after the picker.
        QCOMPARE(dbhouse->qzy->active(), listed.isEmpty());
        if (!listed.isEmpty()) QCOMPARE(pickerOwner, owner.get());
    }

    // "交" matches two phrases. Row 1 is 交学费补缴, the row that "选择" takes.
    void chooseTakesThePhraseAtTheCursor() {
        field->setText("交");
        withPicker([](TFormdczyxx* picker) {
            selectRow(picker, 1);
            namedChild<QPushButton>(picker, "BitBtn1")->click();
        });
        SummaryPhraseLookup(field, owner.get());
        QCOMPARE(field->text(), QString("交学费补缴"));
        QVERIFY(!dbhouse->qzy->active());
    }

    // Search matches any part of a phrase: "费" finds the two phrases that contain it. Choosing
    // while the list is empty clears the field.
    void searchFindsAnyPartAndChoosingFromNothingEmptiesTheField() {
        field->setText("");
        QStringList found;
        withPicker([&](TFormdczyxx* picker) {
            namedChild<QLineEdit>(picker, "Edit1")->setText("费");
            namedChild<QPushButton>(picker, "spSkinButton1")->click();
            found = shownPhrases(picker);
            namedChild<QLineEdit>(picker, "Edit1")->setText("没有这个");
            namedChild<QPushButton>(picker, "spSkinButton1")->click();
            QCOMPARE(shownPhrases(picker), QStringList());
            namedChild<QPushButton>(picker, "BitBtn1")->click();
        });
        SummaryPhraseLookup(field, owner.get());
        QCOMPARE(found, (QStringList{"交学费", "交学费补缴"}));
        QCOMPARE(field->text(), QString());
    }

    // Row 1, 交学费补缴, is deleted. The cursor moves back to row 0, and ui.shown stays empty because
    // no question is asked.
    void deleteRemovesThePhraseAtTheCursorWithoutAsking() {
        field->setText("交");
        withPicker([&](TFormdczyxx* picker) {
            selectRow(picker, 1);
            namedChild<QPushButton>(picker, "BitBtn3")->click();
            QCOMPARE(shownPhrases(picker), QStringList{"交学费"});
            QCOMPARE(namedChild<DbGrid>(picker, "DBGrid1")->currentIndex().row(), 0);
            // The search reruns with the statement of the moment: an empty list deletes nothing.
            namedChild<QLineEdit>(picker, "Edit1")->setText("没有这个");
            namedChild<QPushButton>(picker, "spSkinButton1")->click();
            // The delete on an empty list must remove nothing; stored() below still holds three
            // phrases.
            namedChild<QPushButton>(picker, "BitBtn3")->click();
            namedChild<QPushButton>(picker, "BitBtn2")->click();
        });
        SummaryPhraseLookup(field, owner.get());
        QCOMPARE(stored(), (QStringList{"交学费", "分期还款", "退课"}));
        QCOMPARE(field->text(), QString("交"));
        QVERIFY(env->ui.shown.isEmpty());
    }

    // Return and double click must both do nothing while the list is empty and must choose the row
    // once there is one.
    void enterAndDoubleClickChooseOnlyARow_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("enter") << false;
        QTest::newRow("double click") << true;
    }
    void enterAndDoubleClickChooseOnlyARow() {
        QFETCH(bool, doubleClick);
        field->setText("");
        int resultWhileEmpty = -1;
        withPicker([&](TFormdczyxx* picker) {
            picker->show();
            auto press = [&] {
                if (doubleClick)
                    QTest::mouseDClick(
                        namedChild<DbGrid>(picker, "DBGrid1")->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(5, namedChild<DbGrid>(picker, "DBGrid1")->viewport()->height() - 3));
                else
                    QTest::keyClick(namedChild<DbGrid>(picker, "DBGrid1"), Qt::Key_Return);
            };
            namedChild<QLineEdit>(picker, "Edit1")->setText("没有这个");
            namedChild<QPushButton>(picker, "spSkinButton1")->click();
            press();
            // A result of 0 records that the dialog was not accepted while the list was empty.
            resultWhileEmpty = picker->result();
            // "课" matches only 退课, so the second press chooses it.
            namedChild<QLineEdit>(picker, "Edit1")->setText("课");
            namedChild<QPushButton>(picker, "spSkinButton1")->click();
            press();
        });
        SummaryPhraseLookup(field, owner.get());
        QCOMPARE(resultWhileEmpty, 0);
        QCOMPARE(field->text(), QString("退课"));
    }

    // Escape closes the picker and leaves the typed text unchanged.
    void escapeLeavesTheFieldAsTyped() {
        field->setText("交学");
        withPicker([](TFormdczyxx* picker) {
            picker->show();
            QTest::keyClick(namedChild<DbGrid>(picker, "DBGrid1"), Qt::Key_Escape);
        });
        SummaryPhraseLookup(field, owner.get());
        QCOMPARE(field->text(), QString("交学"));
    }

    // A phrase is added only when it is new and not empty; adding an existing phrase or an empty
    // string inserts no row.
    void aPhraseIsStoredOnce_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("added");
        QTest::newRow("new") << "新摘要" << 1;
        QTest::newRow("already stored") << "退课" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void aPhraseIsStoredOnce() {
        QFETCH(QString, phrase);
        QFETCH(int, added);
        RememberSummaryPhrase(phrase);
        QCOMPARE(env->count("x_zyb"), 4 + added);
        // The new phrase must appear exactly once after being remembered.
        if (added) QCOMPARE(env->count("x_zyb", "zymc='新摘要'"), 1);
    }
};

// Entry point for this class; the moc include follows because Q_OBJECT is declared in this file.
FEEBOOK_TEST_MAIN(TestPhrases)
#include "tst_phrases.moc"
