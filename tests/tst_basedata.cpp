/*
 * Drives the student and fee-item groups of the base-data page through a PageSession and checks
 * both the widgets and the stored rows. Each case seeds x_dwmcb, x_spb or x_fzb through the
 * session's env, opens TabSheet3, then fills and presses named child widgets. Dialogs,
 * confirmations and file prompts are answered in advance by entries queued on env.ui. env.ui also
 * records the messages shown, so cases check them through texts(), shown and errors(). Exported
 * worksheets are read back with Biff2::read.
 */
#include "Biff2.h"
#include "KeyTyping.h"
#include "PageSession.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/TFormcxtj.h"
#include "pages/accounts/basedata/TFormxgnr.h"
#include "pages/accounts/basedata/TFormxgxs.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/NamedChild.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Three students of two classes; 张三 is stored with initials that differ from the name's on
// purpose, so that a recomputation would show.
void arrangeStudents(TestEnv& env) {
    // 张三 and 王五 share the telephone 13800000000, the school 一中 and the grade 一年级, while 李四 and 王五
    // share the class 二班. The query cases depend on these overlaps, for example: grade 一年级 finds
    // two students, and adding class 二班 narrows it to 王五.
    env.exec("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) values "
             "('张三','old','张父','13800000000','10001','男','一中','一年级','一班'),"
             "('李四','ls','李母','13900000000','10002','女','二中','二年级','二班'),"
             "('王五','ww','王父','13800000000','10003','男','一中','一年级','二班')");
}

// The column is spliced into the SQL text, so only a literal column name may be passed. Name and
// class are bound as parameters. Together they pick the row the same way the page's save matches a
// student.
QString studentValue(const TestEnv& env, const QString& column, const QString& name, const QString& cls) {
    return env.scalar("select " + column + " from x_dwmcb where dwmc=? and bjmc=?", {name, cls}).toString();
}

} // namespace

// The student and fee-item groups of the base-data page.
class TestBaseData : public TestCases {
    Q_OBJECT
protected:
    // Runs after every case and fails it if a modal widget is still open, so a dialog a case never
    // closed cannot carry over into the next case.
    void afterCase() override { QCOMPARE(QApplication::activeModalWidget(), nullptr); }

private slots:
    // BitBtn19 matches a student by name plus class. With 张三/一班 already stored, the save updates
    // that row, keeping the count at 3 and the initials at 'old'. With 张三/二班 it inserts a fourth
    // row whose initials come from the name.
    void studentSaveUpdatesByNameAndClassOrInserts() {
        PageSession s;
        arrangeStudents(s.env);
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"张三", "李四", "王五"}));

        // The row clicked last is where the grid returns after an update.
        PageSession::clickRow(namedChild<DbGrid>(p, "DBGrid2"), 1);
        // Grid rows count from zero in clickRow, so row 1 is the second name listed, 李四, and the
        // panel shows that row's name and class.
        QCOMPARE(namedChild<QLineEdit>(p, "Edit51")->text(), QString("李四"));
        QCOMPARE(namedChild<QComboBox>(p, "ComboBox18")->currentText(), QString("二班"));

        // Name and class of an existing student: its details change, its initials stay.
        namedChild<QLineEdit>(p, "Edit51")->setText("张三");
        // The class combo is editable, so its text is set directly; 张三 plus 一班 now names the
        // seeded row rather than 李四's.
        namedChild<QComboBox>(p, "ComboBox18")->setEditText("一班");
        namedChild<QLineEdit>(p, "Edit83")->setText("张母");
        namedChild<QLineEdit>(p, "Edit89")->setText("13700000000");
        // An empty QQ field is written as empty text over the stored 10001, as the check on qqhm
        // below confirms.
        namedChild<QLineEdit>(p, "Edit91")->setText("");
        namedChild<QComboBox>(p, "ComboBox14")->setEditText("女");
        namedChild<QComboBox>(p, "ComboBox15")->setEditText("三中");
        namedChild<QComboBox>(p, "ComboBox16")->setEditText("二年级");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn19"));
        // The update shows no message box at all.
        QVERIFY(s.env.ui.shown.isEmpty());
        // Still three rows: the matching row was changed in place, not duplicated.
        QCOMPARE(s.env.count("x_dwmcb"), 3);
        QCOMPARE(studentValue(s.env, "jz", "张三", "一班"), QString("张母"));
        QCOMPARE(studentValue(s.env, "lxdh", "张三", "一班"), QString("13700000000"));
        QCOMPARE(studentValue(s.env, "qqhm", "张三", "一班"), QString(""));
        QCOMPARE(studentValue(s.env, "xb", "张三", "一班"), QString("女"));
        QCOMPARE(studentValue(s.env, "xxmc", "张三", "一班"), QString("三中"));
        QCOMPARE(studentValue(s.env, "njmc", "张三", "一班"), QString("二年级"));
        // The initials stay 'old' even though inserting 张三 yields 'zs' (see below), so an update
        // does not recompute pyzjh.
        QCOMPARE(studentValue(s.env, "pyzjh", "张三", "一班"), QString("old"));
        // The shared data set is still on 李四, the row clicked before the save, not on the 张三 row
        // that was changed.
        QCOMPARE(dbhouse->qdw->asText("dwmc"), QString("李四"));

        // After a save the name, parent, telephone and QQ fields are empty; the rest stays.
        for (QLineEdit* e : {namedChild<QLineEdit>(p, "Edit51"), namedChild<QLineEdit>(p, "Edit83"),
                             namedChild<QLineEdit>(p, "Edit89"), namedChild<QLineEdit>(p, "Edit91")})
            QCOMPARE(e->text(), QString());
        // The four combo boxes keep the values just saved.
        QCOMPARE(namedChild<QComboBox>(p, "ComboBox14")->currentText(), QString("女"));
        QCOMPARE(namedChild<QComboBox>(p, "ComboBox15")->currentText(), QString("三中"));
        QCOMPARE(namedChild<QComboBox>(p, "ComboBox16")->currentText(), QString("二年级"));
        QCOMPARE(namedChild<QComboBox>(p, "ComboBox18")->currentText(), QString("一班"));

        // The same name in another class is another student, with the name's initials.
        namedChild<QLineEdit>(p, "Edit51")->setText("张三");
        // No 张三 is stored in 二班, so this save takes the insert path.
        namedChild<QComboBox>(p, "ComboBox18")->setEditText("二班");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn19"));
        QCOMPARE(s.env.count("x_dwmcb"), 4);
        // The inserted row gets initials computed from the name: 张三 gives zs.
        QCOMPARE(studentValue(s.env, "pyzjh", "张三", "二班"), QString("zs"));
        // Fields left empty are stored as empty text, so they are found again by '='.
        QCOMPARE(s.env.count("x_dwmcb", "jz='' and lxdh='' and qqhm=''"), 1);
        // The reloaded grid lists the new student last.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc").last(), QString("张三"));
        // After the insert and reload, the data set reports record number 1.
        QCOMPARE(dbhouse->qdw->recNo(), 1);
    }

    // Each row names the save button to press, the name and class to type, and the single message
    // expected. The name goes into both the student name field and the item name field, so one
    // column drives whichever save is pressed. The final row stores 'English' and types 'english',
    // so the item duplicate check must ignore letter case.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("message");
        QTest::newRow("student without name") << "BitBtn19"
                                              << ""
                                              << "一班"
                                              << "学生姓名不能为空！";
        QTest::newRow("student without class") << "BitBtn19"
                                               << "张三"
                                               << ""
                                               << "班级不能为空！";
        QTest::newRow("item without name") << "BitBtn21"
                                           << ""
                                           << ""
                                           << "科目不能为空！";
        QTest::newRow("item named like another") << "BitBtn21"
                                                 << "语文"
                                                 << ""
                                                 << "存在相同的记录，不能再保存！";
        QTest::newRow("item named like another in other case") << "BitBtn21"
                                                               << "english"
                                                               << ""
                                                               << "存在相同的记录，不能再保存！";
    }
    // Starts with two items and no students; every refusal must leave exactly those counts, 0 and
    // 2.
    void refusalsWriteNothing() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, cls);
        QFETCH(QString, message);
        PageSession s;
        s.env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('语文','yw','','','',100),"
                   "('English','English','','','',80)");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        namedChild<QLineEdit>(p, "Edit51")->setText(name);
        namedChild<QComboBox>(p, "ComboBox18")->setEditText(cls);
        // Edit52 is the item name read by BitBtn21.
        namedChild<QLineEdit>(p, "Edit52")->setText(name);
        // This overload looks the button up by its object name, unlike the static press that takes
        // a widget.
        s.press(button);
        // Exactly one message is shown, and it is the one expected.
        QCOMPARE(s.env.ui.texts(), QStringList{message});
        QCOMPARE(s.env.count("x_dwmcb"), 0);
        QCOMPARE(s.env.count("x_spb"), 2);
        // The item's price is already "0" when the name is refused as a duplicate.
        if (message == "存在相同的记录，不能再保存！")
            QCOMPARE(namedChild<QLineEdit>(p, "Edit53")->text(), QString("0"));
    }

    // One data row per gated button: eight buttons covering the student save, new, edit and export
    // and the item save, delete, edit and export.
    void gatedActionsNeedBaseDataPermission_data() {
        QTest::addColumn<QString>("button");
        for (const char* b :
             {"BitBtn19", "BitBtn61", "BitBtn68", "BitBtn38", "BitBtn21", "BitBtn22", "BitBtn69", "BitBtn39"})
            QTest::newRow(b) << b;
    }
    // The session is built with a permission list that, by these expectations, lacks the base-data
    // right. Each gated button must show only the no-permission message, record nothing in
    // ui.unexpected, leave the typed name in place and leave both tables as seeded.
    void gatedActionsNeedBaseDataPermission() {
        QFETCH(QString, button);
        PageSession s("单据录入保存|应收款|");
        arrangeStudents(s.env);
        s.env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('语文','yw','','','',100)");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        namedChild<QLineEdit>(p, "Edit51")->setText("赵六");
        namedChild<QComboBox>(p, "ComboBox18")->setEditText("三班");
        namedChild<QLineEdit>(p, "Edit52")->setText("数学");
        s.press(button);
        QCOMPARE(s.env.ui.texts(), QStringList{"您没有此权限！"});
        QVERIFY(s.env.ui.unexpected.isEmpty());
        // The name field still holds 赵六, so the refusal comes before the panel would be cleared.
        QCOMPARE(namedChild<QLineEdit>(p, "Edit51")->text(), QString("赵六"));
        QCOMPARE(s.env.count("x_dwmcb"), 3);
        QCOMPARE(s.env.count("x_spb"), 1);
    }

    void pageFitsTheSmallestScreen() {
        // The widest page sets the main window's least width: beyond the screen, every page is cut.
        PageSession s;
        s.open("TabSheet3");
        // On failure, the message prints the actual minimum width for comparison with the 1000
        // limit.
        QVERIFY2(s.w->baseDataPage()->minimumSizeHint().width() <= 1000,
                 qPrintable(QString::number(s.w->baseDataPage()->minimumSizeHint().width())));
    }

    // An empty permission list still allows query (BitBtn78) and show-all (BitBtn79).
    void queryAndShowAllNeedNoPermission() {
        PageSession s("");
        arrangeStudents(s.env);
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        // The queued callback receives the query dialog instead of it being shown, and its return
        // value is taken as the dialog's result. Returning Accepted without clicking a button is
        // enough for the page to apply Edit1.
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            namedChild<QLineEdit>(static_cast<TFormcxtj*>(d), "Edit1")->setText("李");
            return int(QDialog::Accepted);
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn78"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"), QStringList{"李四"});
        PageSession::press(namedChild<QPushButton>(p, "BitBtn79"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"张三", "李四", "王五"}));
        // Neither query nor show-all shows a message.
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    void rowClickFillsThePanelAndNewClearsAllButTheClass() {
        PageSession s;
        arrangeStudents(s.env);
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        PageSession::clickRow(namedChild<DbGrid>(p, "DBGrid2"), 2);
        // Row 2 is 王五, and the page's selected iid must be that row's key as stored in the table.
        QCOMPARE(p->selectedIid(), int(s.env.scalar("select iid from x_dwmcb where dwmc='王五'").toInt()));
        const QStringList shown = {namedChild<QLineEdit>(p, "Edit51")->text(),
                                   namedChild<QLineEdit>(p, "Edit83")->text(),
                                   namedChild<QLineEdit>(p, "Edit89")->text(),
                                   namedChild<QLineEdit>(p, "Edit91")->text(),
                                   namedChild<QComboBox>(p, "ComboBox14")->currentText(),
                                   namedChild<QComboBox>(p, "ComboBox15")->currentText(),
                                   namedChild<QComboBox>(p, "ComboBox16")->currentText(),
                                   namedChild<QComboBox>(p, "ComboBox18")->currentText()};
        QCOMPARE(shown,
                 (QStringList{"王五", "王父", "13800000000", "10003", "男", "一中", "一年级", "二班"}));

        // BitBtn61 starts a new student: it clears the four text fields and three combos but keeps
        // the class, here 二班.
        PageSession::press(namedChild<QPushButton>(p, "BitBtn61"));
        for (QLineEdit* e : {namedChild<QLineEdit>(p, "Edit51"), namedChild<QLineEdit>(p, "Edit83"),
                             namedChild<QLineEdit>(p, "Edit89"), namedChild<QLineEdit>(p, "Edit91")})
            QCOMPARE(e->text(), QString());
        for (QComboBox* c : {namedChild<QComboBox>(p, "ComboBox14"), namedChild<QComboBox>(p, "ComboBox15"),
                             namedChild<QComboBox>(p, "ComboBox16")})
            QCOMPARE(c->currentText(), QString());
        QCOMPARE(namedChild<QComboBox>(p, "ComboBox18")->currentText(), QString("二班"));
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    // The name part matches a substring of either the name or the initials. For example, 四 finds
    // 李四, and w finds 王五 through 'ww'; 'old' and 'ls' contain no w. Empty criteria return every
    // student, and a part matching nothing leaves the grid empty.
    void studentQuery_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << ""
                                       << "" << QStringList{"张三", "李四", "王五"};
        QTest::newRow("part of a name") << "四"
                                        << ""
                                        << ""
                                        << "" << QStringList{"李四"};
        QTest::newRow("part of the initials") << "w"
                                              << ""
                                              << ""
                                              << "" << QStringList{"王五"};
        QTest::newRow("telephone") << ""
                                   << "13800000000"
                                   << ""
                                   << "" << QStringList{"张三", "王五"};
        QTest::newRow("grade") << ""
                               << ""
                               << "一年级"
                               << "" << QStringList{"张三", "王五"};
        QTest::newRow("grade and class") << ""
                                         << ""
                                         << "一年级"
                                         << "二班" << QStringList{"王五"};
        QTest::newRow("no match") << "赵"
                                  << ""
                                  << ""
                                  << "" << QStringList{};
    }
    // x_fzb supplies the grade list: only rows with bz 年级 are offered, and 一年级 comes first
    // although 二年级 was inserted first. The 班级 row must not appear among the grades.
    void studentQuery() {
        QFETCH(QString, part);
        QFETCH(QString, phone);
        QFETCH(QString, grade);
        QFETCH(QString, cls);
        QFETCH(QStringList, found);
        PageSession s;
        arrangeStudents(s.env);
        s.env.exec("insert into x_fzb(bz,nr) values('年级','二年级'),('年级','一年级'),('班级','一班')");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        QStringList grades;
        s.env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* q = static_cast<TFormcxtj*>(d);
            for (int i = 0; i < namedChild<QComboBox>(q, "ComboBox16")->count(); ++i)
                grades << namedChild<QComboBox>(q, "ComboBox16")->itemText(i);
            namedChild<QLineEdit>(q, "Edit1")->setText(part);
            namedChild<QLineEdit>(q, "Edit2")->setText(phone);
            namedChild<QComboBox>(q, "ComboBox16")->setEditText(grade);
            namedChild<QComboBox>(q, "ComboBox18")->setEditText(cls);
            // Here the dialog's own button sets the result that the callback returns.
            namedChild<QPushButton>(q, "BitBtn1")->click();
            return q->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn78"));
        QCOMPARE(grades, (QStringList{"一年级", "二年级"}));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"), found);

        // "返回" leaves the grid as it was.
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            // This second query types 张 but leaves through BitBtn2, so the grid must still show
            // the previous query's result.
            auto* q = static_cast<TFormcxtj*>(d);
            namedChild<QLineEdit>(q, "Edit1")->setText("张");
            namedChild<QPushButton>(q, "BitBtn2")->click();
            return q->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn78"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"), found);
    }

    // The student edit dialog TFormxgxs opens on the current row of a filtered grid. Cancelling
    // writes nothing. Accepting rewrites the row with that iid, keeps its initials and keeps the
    // filter, while a later panel save reloads the full list.
    void studentEditKeepsTheQueryResultAndTheInitials() {
        PageSession s;
        arrangeStudents(s.env);
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            namedChild<QLineEdit>(static_cast<TFormcxtj*>(d), "Edit2")->setText("13800000000");
            return int(QDialog::Accepted);
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn78"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"张三", "王五"}));

        // Cancelled: nothing written.
        QStringList offered;
        // Captures the fields the dialog was opened with before the callback changes Edit51.
        s.env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* x = static_cast<TFormxgxs*>(d);
            offered << namedChild<QLineEdit>(x, "Edit51")->text()
                    << namedChild<QLineEdit>(x, "Edit83")->text()
                    << namedChild<QLineEdit>(x, "Edit89")->text()
                    << namedChild<QLineEdit>(x, "Edit91")->text()
                    << namedChild<QComboBox>(x, "ComboBox14")->currentText()
                    << namedChild<QComboBox>(x, "ComboBox15")->currentText()
                    << namedChild<QComboBox>(x, "ComboBox16")->currentText()
                    << namedChild<QComboBox>(x, "ComboBox18")->currentText();
            namedChild<QLineEdit>(x, "Edit51")->setText("改名");
            namedChild<QPushButton>(x, "BitBtn2")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn68"));
        // The dialog was filled from 张三, the first row of the telephone-filtered grid.
        QCOMPARE(offered,
                 (QStringList{"张三", "张父", "13800000000", "10001", "男", "一中", "一年级", "一班"}));
        // Cancelling through BitBtn2 drops the typed 改名.
        QCOMPARE(s.env.count("x_dwmcb", "dwmc='改名'"), 0);

        // Renamed and moved to another class: the row of that iid changes, its initials stay.
        const int iid = s.env.scalar("select iid from x_dwmcb where dwmc='张三'").toInt();
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* x = static_cast<TFormxgxs*>(d);
            namedChild<QLineEdit>(x, "Edit51")->setText("张四");
            namedChild<QLineEdit>(x, "Edit89")->setText("13800000000");
            namedChild<QComboBox>(x, "ComboBox18")->setEditText("二班");
            namedChild<QPushButton>(x, "BitBtn1")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn68"));
        // One scalar joins name, class and initials with '/', so a single comparison checks all
        // three.
        QCOMPARE(
            s.env.scalar("select dwmc||'/'||bjmc||'/'||pyzjh from x_dwmcb where iid=?", {iid}).toString(),
            QString("张四/二班/old"));
        // The grid still shows only the telephone query's rows, now with the new name.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"张四", "王五"}));

        // A save shows the whole list again.
        namedChild<QLineEdit>(p, "Edit51")->setText("新生");
        namedChild<QComboBox>(p, "ComboBox18")->setEditText("一班");
        // A panel save inserts 新生/一班 and reloads the unfiltered list, with the new row last.
        PageSession::press(namedChild<QPushButton>(p, "BitBtn19"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"张四", "李四", "王五", "新生"}));
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    // The statistics item box cbmc is a control found through the session, not a child of this
    // page. Item save and delete must refill it and reset it to its first entry, while the item
    // grid keeps insertion order.
    void itemSaveAndDeleteRefillTheStatisticsItemBox() {
        PageSession s;
        s.env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('语文','yw','','','',100)");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        auto* cbmc = s.control<QComboBox>("cbmc");
        auto items = [cbmc] {
            QStringList out;
            for (int i = 0; i < cbmc->count(); ++i)
                out << cbmc->itemText(i);
            return out;
        };
        // Selecting index 1 first makes the reset to 所有 after the refill visible.
        cbmc->setCurrentIndex(1);

        // An empty price is stored as 0; the initials are written once, at the insert.
        namedChild<QLineEdit>(p, "Edit52")->setText("美术");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn21"));
        QVERIFY(s.env.ui.shown.isEmpty());
        // With no price typed, the row reads back as ms/0.0/: initials ms computed at insert, a
        // stored 0 shown as 0.0 by the concatenation, and xh, pm and dw empty.
        QCOMPARE(s.env.scalar("select pyzjh||'/'||dj||'/'||xh||pm||dw from x_spb where gg='美术'").toString(),
                 QString("ms/0.0/"));
        // After the save the name field keeps 美术 and the price field shows 0.
        QCOMPARE(namedChild<QLineEdit>(p, "Edit52")->text(), QString("美术"));
        QCOMPARE(namedChild<QLineEdit>(p, "Edit53")->text(), QString("0"));
        // The box lists 所有 first, then the items in an order that differs from the grid's 语文, 美术.
        QCOMPARE(items(), (QStringList{"所有", "美术", "语文"}));
        QCOMPARE(cbmc->currentText(), QString("所有"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid3"), "gg"), (QStringList{"语文", "美术"}));

        namedChild<QLineEdit>(p, "Edit52")->setText("书法");
        namedChild<QLineEdit>(p, "Edit53")->setText("12.5");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn21"));
        QCOMPARE(s.env.scalar("select dj from x_spb where gg='书法'").toDouble(), 12.5);

        // A price that is not a number: the conversion's error, nothing written.
        namedChild<QLineEdit>(p, "Edit52")->setText("围棋");
        // 1.2.3 fails number conversion: exactly one error is recorded and no 围棋 row is written.
        namedChild<QLineEdit>(p, "Edit53")->setText("1.2.3");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn21"));
        QCOMPARE(s.env.ui.errors().size(), 1);
        QCOMPARE(s.env.count("x_spb", "gg='围棋'"), 0);

        // Delete asks first; No keeps the item.
        s.env.ui.clear();
        // Row 1 of the item grid is 美术, between 语文 and 书法.
        PageSession::clickRow(namedChild<DbGrid>(p, "DBGrid3"), 1);
        // Answers No to the confirmation; the question is still shown once with its text and
        // title, and the item survives.
        s.env.ui.answers.enqueue(false);
        PageSession::press(namedChild<QPushButton>(p, "BitBtn22"));
        QCOMPARE(s.env.ui.shown.size(), 1);
        QCOMPARE(s.env.ui.shown[0].text, QString("您确定要删除此条记录吗？"));
        QCOMPARE(s.env.ui.shown[0].title, QString("询问"));
        QCOMPARE(s.env.count("x_spb", "gg='美术'"), 1);
        // Yes this time, so the delete goes through and both the grid and the item box drop 美术.
        s.env.ui.answers.enqueue(true);
        PageSession::press(namedChild<QPushButton>(p, "BitBtn22"));
        QCOMPARE(s.env.count("x_spb", "gg='美术'"), 0);
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid3"), "gg"), (QStringList{"语文", "书法"}));
        QCOMPARE(items(), (QStringList{"所有", "书法", "语文"}));
    }

    // Saves 语文 at 0.1, so the box holds three entries, then edits it through TFormxgnr. Unlike the
    // item save, this edit accepts a name already used by 数学, writes an empty price as 0 and keeps
    // the initials yw. It also leaves the item box untouched, so 语文 is still at index 2.
    void itemEditRenamesWithoutRefillingTheItemBox() {
        PageSession s;
        s.env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('数学','sx','','','',50)");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        auto* cbmc = s.control<QComboBox>("cbmc");
        namedChild<QLineEdit>(p, "Edit52")->setText("语文");
        namedChild<QLineEdit>(p, "Edit53")->setText("0.1");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn21"));
        QCOMPARE(cbmc->count(), 3);
        PageSession::clickRow(namedChild<DbGrid>(p, "DBGrid3"), 1);
        QStringList offered;
        s.env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* x = static_cast<TFormxgnr*>(d);
            // Edit1 and Edit2 open with the clicked row's name and price.
            offered << namedChild<QLineEdit>(x, "Edit1")->text() << namedChild<QLineEdit>(x, "Edit2")->text();
            namedChild<QLineEdit>(x, "Edit1")->setText("数学");
            namedChild<QLineEdit>(x, "Edit2")->setText("");
            namedChild<QPushButton>(x, "BitBtn1")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn69"));
        QCOMPARE(offered, (QStringList{"语文", "0.1"}));
        // Renamed even to a name another item bears; the initials and the item box stay.
        QCOMPARE(s.env.count("x_spb", "gg='数学' and dj=0 and pyzjh='yw'"), 1);
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid3"), "gg"), (QStringList{"数学", "数学"}));
        QCOMPARE(cbmc->findText("语文"), 2);
        QCOMPARE(cbmc->count(), 3);

        // Accepted is returned directly; only the price is changed, to non-numeric abc.
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* x = static_cast<TFormxgnr*>(d);
            namedChild<QLineEdit>(x, "Edit2")->setText("abc");
            return int(QDialog::Accepted);
        });
        PageSession::press(namedChild<QPushButton>(p, "BitBtn69"));
        // The bad price raises one error and leaves the stored 0 unchanged, so exactly one row
        // still has dj=0.
        QCOMPARE(s.env.ui.errors().size(), 1);
        QCOMPARE(s.env.count("x_spb", "dj=0"), 1);
    }

    // Typed keys are filtered: in "1a2.5元 " the a, 元 and the space are dropped, leaving 12.5, and
    // Backspace then gives 12. A paste is not filtered, so 八十 arrives as it is.
    void priceFieldDropsTypedCharactersButNotAPaste() {
        PageSession s;
        s.open("TabSheet3");
        QLineEdit* price = namedChild<QLineEdit>(s.w->baseDataPage(), "Edit53");
        price->setFocus();
        typeText(price, "1a2.5元 ");
        QCOMPARE(price->text(), QString("12.5"));
        QTest::keyClick(price, Qt::Key_Backspace);
        QCOMPARE(price->text(), QString("12."));
        price->clear();
        QApplication::clipboard()->setText("八十");
        QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(price->text(), QString("八十"));
    }

    void exports() {
        PageSession s;
        arrangeStudents(s.env);
        s.env.exec("insert into x_spb(gg,pyzjh,xh,pm,dw,dj) values('语文','yw','','','',100)");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();

        // Students from the grid's second column on: the row numbers stay behind.
        const QString students = s.env.path("students.xls");
        s.env.ui.fileNames.enqueue(students);
        PageSession::press(namedChild<QPushButton>(p, "BitBtn38"));
        Biff2::Sheet sheet = Biff2::read(students);
        // Column 0 is left empty and the headers sit in row 0. The student columns start at 1 with
        // 姓名, pyzjh is headed at column 9, and the third student, 王五, is in data row 3.
        QVERIFY(!sheet.has(0, 0));
        QCOMPARE(sheet.at(0, 1), QVariant("姓名"));
        QCOMPARE(sheet.at(0, 9), QVariant("拼音助记符"));
        QCOMPARE(sheet.at(3, 1), QVariant("王五"));

        // Fee items, both columns.
        const QString items = s.env.path("items.xls");
        s.env.ui.fileNames.enqueue(items);
        PageSession::press(namedChild<QPushButton>(p, "BitBtn39"));
        sheet = Biff2::read(items);
        // The item export starts at column 0; the price is written as the number 100.0, not as
        // text.
        QCOMPARE(sheet.at(0, 0), QVariant("项目名"));
        QCOMPARE(sheet.at(1, 0), QVariant("语文"));
        QCOMPARE(sheet.at(1, 1), QVariant(100.0));

        // An empty grid exports nothing and asks for no file.
        s.env.exec("delete from x_dwmcb");
        PageSession::press(namedChild<QPushButton>(p, "BitBtn79"));
        s.env.ui.clear();
        PageSession::press(namedChild<QPushButton>(p, "BitBtn38"));
        QVERIFY(s.env.ui.unexpected.isEmpty());
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    // Text the worksheet cannot hold as it is (a character without GBK bytes, more than 255 bytes)
    // goes out changed, and the closing message says in how many cells; a cell is counted once
    // however much of it changed.
    void studentExportSaysHowManyCellsItChanged() {
        PageSession s;
        // 10000 copies of 长; each takes two GBK bytes, so 127 fit in 254 bytes and a 128th would
        // pass 255.
        const QString longName(10000, QChar(u'长'));
        s.env.exec(
            "insert into x_dwmcb(dwmc,jz,pyzjh,bjmc) values ('小明😀','小明妈妈🙂','xm','一班'),"
            "(?,'','c','二班'),('王五','王父','ww','三班')",
            {longName});
        // The school is 200 校 plus an emoji, so this one cell both holds a character without GBK
        // bytes and runs past 255 bytes.
        s.env.exec("update x_dwmcb set xxmc=? where dwmc='王五'", {QString(200, QChar(u'校')) + "😀"});
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        const QString students = s.env.path("students.xls");
        s.env.ui.fileNames.enqueue(students);
        PageSession::press(namedChild<QPushButton>(p, "BitBtn38"));
        // Four cells changed: the emoji in the name, the emoji in the parent field, the long name
        // and the long school. The school cell counts once although two changes hit it.
        QCOMPARE(s.env.ui.texts(),
                 QStringList{QStringLiteral("数据导出完毕！其中4个单元格的文字无法原样保存："
                                            "无法表示的字符已改为“?”，超过255字节的文字已截断。")});
        const Biff2::Sheet sheet = Biff2::read(students);
        QCOMPARE(sheet.at(1, 1), QVariant("小明?"));
        QCOMPARE(sheet.at(1, 2), QVariant("小明妈妈?"));
        // The long name is cut to the first 127 characters, 254 bytes.
        QCOMPARE(sheet.at(2, 1), QVariant(longName.left(127)));
        QCOMPARE(sheet.at(3, 1), QVariant("王五"));
        // The school is cut to 127 校, which also removes the emoji that followed the 200th
        // character.
        QCOMPARE(sheet.at(3, 6), QVariant(QString(127, QChar(u'校'))));
    }
};

FEEBOOK_TEST_MAIN(TestBaseData)
#include "tst_basedata.moc"
