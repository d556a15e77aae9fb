/*
 * Checks the dictionary lists of the settings page, stored in x_fzb as rows pairing a kind in bz
 * with a value in nr. Dictionary empties x_fzb, opens TabSheet4 and hands out the kind box, the
 * value field and the grid, and its save fills both and presses BitBtn49. The tests cover saving a
 * pair again, refused and failed saves, and deleting the grid's current row. They also check the
 * 99-byte limit of the value field, through typing and pasting as well as directly through
 * GbkLengthLimit::limited. The last test checks when saved values reach other pages' lists.
 */
#include "KeyTyping.h"
#include "PageSession.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "frame/SettingsPage.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/TFormcxtj.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/GbkLengthLimit.h"
#include "widgets/NamedChild.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
QStringList pairs(const DbGrid* grid) {
    // Both columns come from the same grid row by row, so entry i of each belongs to one row; e.g.
    // bz 班级 with nr 一班 gives 班级:一班.
    const QStringList kinds = PageSession::column(grid, "bz");
    const QStringList values = PageSession::column(grid, "nr");
    QStringList out;
    for (int i = 0; i < kinds.size(); ++i)
        out << kinds[i] + ':' + values[i];
    return out;
}

struct Dictionary {
    PageSession s;
    QComboBox* kind;
    QLineEdit* value;
    DbGrid* grid;
    Dictionary() {
        // The new database holds the sexes and the payment methods; start from nothing.
        s.env.exec("delete from x_fzb");
        s.open("TabSheet4");
        kind = s.control<QComboBox>("ComboBox13");
        value = s.control<QLineEdit>("Edit100");
        grid = s.control<DbGrid>("DBGrid9");
    }
    void save(const QString& k, const QString& v) {
        // The kind box is not editable, so setCurrentText selects an existing item with that text
        // and leaves the box as it was if there is none.
        kind->setCurrentText(k);
        value->setText(v);
        s.press("BitBtn49");
    }
};
} // namespace

// The dictionary lists of the settings page.
class TestDictionary : public TestCases {
    Q_OBJECT
private slots:
    void saveKeepsOneRowPerPairAndListsItsKind() {
        Dictionary d;
        // The kind box opens with nothing chosen.
        QCOMPARE(d.kind->currentIndex(), -1);
        QVERIFY(!d.kind->isEditable());
        d.save("年级", "二年级");
        d.save("班级", "一班");
        d.save("年级", "一年级");
        // Kept to compare with the iid after the same pair is saved again.
        const int before = d.s.env.scalar("select iid from x_fzb where bz='年级' and nr='一年级'").toInt();
        d.save("年级", "一年级");
        // Saving a pair that already exists raises no message.
        QVERIFY(d.s.env.ui.shown.isEmpty());
        // One row of the pair, stored anew; the same value of another kind is a row of its own.
        QCOMPARE(d.s.env.count("x_fzb", "bz='年级' and nr='一年级'"), 1);
        QVERIFY(d.s.env.scalar("select iid from x_fzb where bz='年级' and nr='一年级'").toInt() > before);
        d.save("班级", "一年级");
        QCOMPARE(d.s.env.count("x_fzb", "nr='一年级'"), 2);

        // The grid lists the saved kind only; the value field is empty and the kind stays.
        QCOMPARE(pairs(d.grid), (QStringList{"班级:一年级", "班级:一班"}));
        QCOMPARE(d.value->text(), QString());
        QCOMPARE(d.kind->currentText(), QString("班级"));

        // "刷新所有" lists every kind, by kind and value.
        d.s.press("BitBtn70");
        // Sorted by kind, then by value within each kind.
        QCOMPARE(pairs(d.grid), (QStringList{"年级:一年级", "年级:二年级", "班级:一年级", "班级:一班"}));
    }

    void saveRefusals_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // -1 leaves no kind chosen; index 3 only needs to be some item of the box.
        QTest::newRow("no kind") << -1 << "一班"
                                 << "标志不能为空！";
        QTest::newRow("no value") << 3 << ""
                                  << "内容不能为空！";
    }
    void saveRefusals() {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Dictionary d;
        d.kind->setCurrentIndex(kind);
        d.value->setText(value);
        d.s.press("BitBtn49");
        // A refusal shows exactly one message, stores no row and keeps the value field's text.
        QCOMPARE(d.s.env.ui.texts(), QStringList{message});
        QCOMPARE(d.s.env.count("x_fzb"), 0);
        QCOMPARE(d.value->text(), value);
    }

    void deleteTakesTheRowWithoutAQuestion() {
        Dictionary d;
        d.save("学校", "一中");
        d.save("学校", "二中");
        d.save("学期", "春季");
        d.s.press("BitBtn70");
        QCOMPARE(pairs(d.grid), (QStringList{"学期:春季", "学校:一中", "学校:二中"}));
        // Row 2, counting from 0, is 学校:二中.
        PageSession::clickRow(d.grid, 2);
        d.s.press("BitBtn50");
        QVERIFY(d.s.env.ui.shown.isEmpty());
        QCOMPARE(d.s.env.count("x_fzb", "nr='二中'"), 0);
        QCOMPARE(pairs(d.grid), (QStringList{"学期:春季", "学校:一中"}));

        // Nothing to delete: nothing happens.
        d.s.env.exec("delete from x_fzb");
        d.s.press("BitBtn70");
        // On an empty grid BitBtn50 shows nothing.
        d.s.press("BitBtn50");
        QVERIFY(d.s.env.ui.shown.isEmpty());
    }

    void aFailedSaveKeepsThePair() {
        Dictionary d;
        d.save("收款方式", "现金");
        // The database refuses this insert, after the delete has run.
        d.s.env.exec("create trigger refuse_cash before insert on x_fzb when new.nr='现金' "
                     "begin select raise(abort, 'refused'); end");
        d.save("收款方式", "现金");
        // The refusal comes up as one error; the count of 1 shows that the delete run before the
        // insert was undone too, and the field keeps 现金 for another try.
        QCOMPARE(d.s.env.ui.errors().size(), 1);
        QCOMPARE(d.s.env.count("x_fzb", "bz='收款方式' and nr='现金'"), 1);
        QCOMPARE(d.value->text(), QString("现金"));
        // The connection is usable afterwards.
        d.save("收款方式", "微信");
        QCOMPARE(d.s.env.count("x_fzb"), 2);
    }

    void valueFieldTakesAtMost99Bytes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString latin(99, 'a');
        // In the GBK count a Chinese character takes two bytes and a letter one, so 49 of them
        // make 98 bytes and a 50th would make 100.
        const QString chinese = QString(49, QChar(0x4E2D)); // 中
        QTest::newRow("99 letters") << latin << latin;
        QTest::newRow("100 letters") << latin + "b" << latin;
        QTest::newRow("49 Chinese characters") << chinese << chinese;
        QTest::newRow("50 Chinese characters") << chinese + "中" << chinese;
        // 98 letters leave one byte: 中 needs two and is dropped, while the a typed after it still
        // fits, giving 99 letters.
        QTest::newRow("one byte left for a Chinese character")
            << QString(98, 'a') + "中a" << QString(98, 'a') + "a";
    }
    void valueFieldTakesAtMost99Bytes() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Dictionary d;
        d.value->setFocus();
        typeText(d.value, typed);
        QCOMPARE(d.value->text(), kept);
        // Any kind will do; the save shows that the kept text is what reaches nr.
        d.kind->setCurrentIndex(0);
        d.s.press("BitBtn49");
        QCOMPARE(d.s.env.scalar("select nr from x_fzb").toString(), kept);
    }

    void valueFieldKeepsWhatFitsOfAnEdit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCursor");
        const QString full(97, 'a');
        // 97 letters leave two bytes: of the pasted 中文b only 中 fits, and the cursor goes just
        // after it, to 98.
        QTest::newRow("paste at the end") << full << full + "中文b" << 100 << full + "中" << 98;
        // The 99-byte text takes no more, so the typed z is dropped and the cursor goes back to
        // where it was typed, 1.
        QTest::newRow("typed in the middle of a full text")
            << full + "xy"
            << "a" + QString("z") + full.mid(1) + "xy" << 2 << full + "xy" << 1;
        // Of the ten digits replacing a selection, seven fit beside the kept 90 letters and the
        // trailing 中 (90+7+2 = 99 bytes), with the cursor after the 7 at 97.
        QTest::newRow("replacing a selection")
            << full + "中" << full.left(90) + "1234567890中" << 100 << full.left(90) + "1234567中" << 97;
        // The text alone cannot show where the extra a went, so the cursor of 1 places the insert
        // at 0 and the cursor comes back there.
        QTest::newRow("same letters typed at the start")
            << QString(99, 'a') << QString(100, 'a') << 1 << QString(99, 'a') << 0;
        // Set all at once from empty: the first 99 letters stay and the cursor ends after them.
        QTest::newRow("too long when set") << "" << QString(120, 'a') << 120 << QString(99, 'a') << 99;
    }
    void valueFieldKeepsWhatFitsOfAnEdit() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        QFETCH(QString, kept);
        QFETCH(int, keptCursor);
        // cursor goes in as the position after the edit and comes back as the position in the kept
        // text.
        QCOMPARE(GbkLengthLimit::limited(before, after, 99, &cursor), kept);
        QCOMPARE(cursor, keptCursor);
    }

    void valueFieldTakesTheLeadingPartOfAPasteOnOneLine() {
        Dictionary d;
        d.value->setFocus();
        typeText(d.value, QString(95, 'a'));
        QApplication::clipboard()->setText("一二三");
        QTest::keyClick(d.value, Qt::Key_V, Qt::ControlModifier);
        // 95 letters leave four bytes, so 一二 fit and 三 is dropped.
        QCOMPARE(d.value->text(), QString(95, 'a') + "一二");

        // Line breaks become blanks before the limit counts.
        d.value->clear();
        QApplication::clipboard()->setText("一班\r\n二班");
        QTest::keyClick(d.value, Qt::Key_V, Qt::ControlModifier);
        // The \r\n pair gives a single blank.
        QCOMPARE(d.value->text(), QString("一班 二班"));
    }

    void savedValuesReachTheListsWhenTheyAreNextFilled() {
        Dictionary d;
        d.save("年级", "初一");
        auto* grades = d.s.control<QComboBox>("ComboBox12");
        // Saving does not refill ComboBox12 at once.
        QCOMPARE(grades->findText("初一"), -1);

        // The student query dialog reads the list at each opening.
        QStringList offered;
        d.s.env.ui.dialogs.enqueue([&](QDialog* dlg) {
            auto* q = static_cast<TFormcxtj*>(dlg);
            // x_fzb was emptied first, so 初一 is the only item ComboBox16 can offer.
            for (int i = 0; i < namedChild<QComboBox>(q, "ComboBox16")->count(); ++i)
                offered << namedChild<QComboBox>(q, "ComboBox16")->itemText(i);
            return int(QDialog::Rejected);
        });
        d.s.w->baseDataPage()->BitBtn78Click();
        QCOMPARE(offered, QStringList{"初一"});

        // The pages' boxes at the next new receipt.
        d.s.w->entryPage()->BitBtn1Click();
        QCOMPARE(grades->findText("初一"), 0);
    }
};

FEEBOOK_TEST_MAIN(TestDictionary)
#include "tst_dictionary.moc"
