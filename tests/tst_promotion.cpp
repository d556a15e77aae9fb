/*
 * Tests the command that moves every student of one grade and class to another grade and class.
 * Each case seeds the student and dictionary tables with arrange and opens the page. It then calls
 * promote, which queues a scripted answer for the dialog that "BitBtn80" opens, and reads the
 * table back with students. The cases cover a full move with its progress bar and wait cursor, a
 * move onto the same class name, empty or unmatched choices, cancel, a missing permission, and a
 * trigger that refuses one insert and must leave the table unchanged.
 */
#include "PageSession.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/TFormxssj.h"
#include "widgets/NamedChild.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Two students of 一年级 1班 with initials that differ from their names' on purpose, one of
// another class, and a 张三 already in 二年级 2班; the dictionary's grades and classes.
void arrange(const TestEnv& env) {
    // 张三 and 李四 are the two students of 一年级 1班 that the main case moves. Their 'old' initials
    // differ from the expected 'zs' and 'ls'. The last 张三 already sits in the target class and
    // must be replaced rather than duplicated.
    env.exec("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) values "
             "('张三','old','张父','13800000000','10001','男','一中','一年级','1班'),"
             "('王五','ww','王父','13700000000','10003','男','一中','一年级','2班'),"
             "('李四','old','李母','13900000000','10002','女','二中','一年级','1班'),"
             "('张三','zs','旧家长','','','男','三中','二年级','2班')");
    // The dictionary rows are inserted in descending order. The main case still expects the
    // offered lists in ascending order, so the dialog orders them itself instead of keeping
    // insertion order.
    env.exec(
        "insert into x_fzb(bz,nr) values('年级','二年级'),('年级','一年级'),('班级','2班'),('班级','1班')");
}

// Chooses the grades and classes in the dialog and presses "确定"; the lists it offered are kept.
struct Choice {
    // The fields fill ComboBox1 to ComboBox4 in the order they are declared.
    QString fromGrade, fromClass, toGrade, toClass;
};
// The handler must be queued before the press, because the modal dialog takes the next queued
// handler when it opens. If the dialog never opens, offered comes back empty.
QList<QStringList> promote(PageSession& s, const Choice& c) {
    QList<QStringList> offered;
    // offered is captured by reference. The handler runs inside s.press, before promote returns.
    s.env.ui.dialogs.enqueue([&offered, c](QDialog* d) {
        auto* x = static_cast<TFormxssj*>(d);
        for (QComboBox* box :
             {namedChild<QComboBox>(x, "ComboBox1"), namedChild<QComboBox>(x, "ComboBox2"),
              namedChild<QComboBox>(x, "ComboBox3"), namedChild<QComboBox>(x, "ComboBox4")}) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            offered << items;
        }
        // The lists are read before this point, so they record what the dialog offered and not the
        // choice. setEditText also accepts text that is not in a list, such as 三年级 or Class1.
        namedChild<QComboBox>(x, "ComboBox1")->setEditText(c.fromGrade);
        namedChild<QComboBox>(x, "ComboBox2")->setEditText(c.fromClass);
        namedChild<QComboBox>(x, "ComboBox3")->setEditText(c.toGrade);
        namedChild<QComboBox>(x, "ComboBox4")->setEditText(c.toClass);
        PageSession::press(namedChild<QPushButton>(x, "BitBtn1"));
        return x->result();
    });
    s.press("BitBtn80");
    return offered;
}

// Every student as name/grade/class/initials/parent/telephone/QQ/sex/school, by iid.
QStringList students(const TestEnv& env) {
    // Each row is joined into one string with ',' and then split again. This works only because no
    // seeded value contains a comma.
    return env
        .scalar(
            "select group_concat(r, ',') from (select dwmc||'/'||njmc||'/'||bjmc||'/'||pyzjh||'/'||jz||'/'||"
            "lxdh||'/'||qqhm||'/'||xb||'/'||xxmc as r from x_dwmcb order by iid)")
        .toString()
        .split(',');
}
} // namespace

// The promotion of the students of one grade and class to another.
class TestPromotion : public TestCases {
    Q_OBJECT
protected:
    // Checks after every case that no modal dialog was left open.
    void afterCase() override { QCOMPARE(QApplication::activeModalWidget(), nullptr); }

private slots:
    void promotionMovesTheClass() {
        PageSession s;
        arrange(s.env);
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        // The highest iid is taken before the move. Counting rows above it shows that moved
        // students are inserted as new rows rather than updated in place.
        const int lastIid = s.env.scalar("select max(iid) from x_dwmcb").toInt();
        int barMaximum = -1, barCursor = -2;
        // The slot samples the bar's maximum and the override cursor while the move runs.
        // barCursor starts at -2 instead of -1 so that a slot that never ran fails the wait-cursor
        // check.
        QObject::connect(namedChild<QProgressBar>(p, "ppgg1"), &QProgressBar::valueChanged, p, [&] {
            barMaximum = namedChild<QProgressBar>(p, "ppgg1")->maximum();
            barCursor = ScriptedUi::overrideShape();
        });

        const QList<QStringList> offered = promote(s, {"一年级", "1班", "二年级", "2班"});
        const QStringList grades{"一年级", "二年级"}, classes{"1班", "2班"};
        QCOMPARE(offered, (QList<QStringList>{grades, classes, grades, classes}));
        QVERIFY(s.env.ui.shown.isEmpty());
        QVERIFY(s.env.ui.unexpected.isEmpty());
        // New rows listed last, initials recomputed, the rest of each row kept; the 张三 who was
        // in 二年级 2班 is replaced.
        QCOMPARE(students(s.env), (QStringList{"王五/一年级/2班/ww/王父/13700000000/10003/男/一中",
                                               "张三/二年级/2班/zs/张父/13800000000/10001/男/一中",
                                               "李四/二年级/2班/ls/李母/13900000000/10002/女/二中"}));
        QCOMPARE(s.env.count("x_dwmcb", "iid > " + QString::number(lastIid)), 2);
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid2"), "dwmc"),
                 (QStringList{"王五", "张三", "李四"}));
        // The maximum is 2 because only 张三 and 李四 are in 一年级 1班; 王五 is in 2班.
        QCOMPARE(barMaximum, 2);
        QCOMPARE(namedChild<QProgressBar>(p, "ppgg1")->value(), 0);
        // The class moves under the hourglass, which is gone afterwards.
        QCOMPARE(barCursor, int(Qt::WaitCursor));
        QCOMPARE(ScriptedUi::overrideShape(), -1);
        QVERIFY(!dbhouse->qcx->active());
    }

    void promotionWithinOneClassKeepsEveryStudentOnce_data() {
        QTest::addColumn<QString>("fromClass");
        QTest::addColumn<QString>("toClass");
        QTest::newRow("same class") << "1班"
                                    << "1班";
        QTest::newRow("same class in other letter case") << "Class1"
                                                         << "CLASS1";
    }
    // Four rows remain: 王五 and the earlier 二年级 2班 张三 keep their places, followed by the two moved
    // students. So no student is doubled or lost, even when the target class differs only in
    // letter case.
    void promotionWithinOneClassKeepsEveryStudentOnce() {
        QFETCH(QString, fromClass);
        QFETCH(QString, toClass);
        PageSession s;
        arrange(s.env);
        // Renames the two 一年级 1班 students' class to fromClass through a bound parameter.
        s.env.exec("update x_dwmcb set bjmc=? where bjmc='1班'", {fromClass});
        s.open("TabSheet3");
        promote(s, {"一年级", fromClass, "二年级", toClass});
        QVERIFY(s.env.ui.shown.isEmpty());
        const QStringList all = students(s.env);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.mid(2), (QStringList{"张三/二年级/" + toClass + "/zs/张父/13800000000/10001/男/一中",
                                          "李四/二年级/" + toClass + "/ls/李母/13900000000/10002/女/二中"}));
    }

    void nothingChanges_data() {
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source grade")
            << QStringList{"", "1班", "二年级", "2班"} << "学生原来所在年级不能为空！";
        QTest::newRow("no source class")
            << QStringList{"一年级", "", "二年级", "2班"} << "学生原来所在班级不能为空！";
        QTest::newRow("no target grade")
            << QStringList{"一年级", "1班", "", "2班"} << "升级后所在年级不能为空！";
        QTest::newRow("no target class")
            << QStringList{"一年级", "1班", "二年级", ""} << "升级后所在班级不能为空！";
        QTest::newRow("class without students") << QStringList{"三年级", "1班", "二年级", "2班"} << "";
    }
    // The first four rows each leave one choice empty and expect its message. The last row chooses
    // 三年级, which has no students, and expects no message and no change at all.
    void nothingChanges() {
        QFETCH(QStringList, choice);
        QFETCH(QString, message);
        PageSession s;
        arrange(s.env);
        s.open("TabSheet3");
        const QStringList before = students(s.env);
        promote(s, {choice[0], choice[1], choice[2], choice[3]});
        QCOMPARE(s.env.ui.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(students(s.env), before);
        QVERIFY(!dbhouse->qcx->active());
        // A bar of range 0..0 would be drawn running.
        const QProgressBar* bar = namedChild<QProgressBar>(s.w->baseDataPage(), "ppgg1");
        QVERIFY(bar->maximum() > bar->minimum());
        QCOMPARE(bar->value(), 0);
    }

    void cancelChangesNothing() {
        PageSession s;
        arrange(s.env);
        s.open("TabSheet3");
        const QStringList before = students(s.env);
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* x = static_cast<TFormxssj*>(d);
            namedChild<QComboBox>(x, "ComboBox1")->setEditText("一年级");
            namedChild<QComboBox>(x, "ComboBox2")->setEditText("1班");
            namedChild<QComboBox>(x, "ComboBox3")->setEditText("二年级");
            namedChild<QComboBox>(x, "ComboBox4")->setEditText("2班");
            PageSession::press(namedChild<QPushButton>(x, "BitBtn2"));
            return x->result();
        });
        s.press("BitBtn80");
        QVERIFY(s.env.ui.shown.isEmpty());
        QCOMPARE(students(s.env), before);
    }

    void promotionNeedsBaseDataPermission() {
        // These permissions lack base-data rights. No dialog handler is queued, so an empty
        // unexpected list shows the dialog never opened.
        PageSession s("单据录入保存|应收款|");
        s.open("TabSheet3");
        s.press("BitBtn80");
        QCOMPARE(s.env.ui.texts(), QStringList{"您没有此权限！"});
        QVERIFY(s.env.ui.unexpected.isEmpty());
    }

    // The trigger refuses only 李四's new row, so 张三's part of the move could succeed alone.
    // Comparing with before shows that none of the move is kept, and exactly one error carries the
    // trigger's text.
    void failingStudentLeavesTheWholeClassAsItWas() {
        PageSession s;
        arrange(s.env);
        s.env.exec("create trigger refuse before insert on x_dwmcb when new.dwmc='李四' "
                   "begin select raise(abort, '拒绝写入'); end");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        const QStringList before = students(s.env);
        promote(s, {"一年级", "1班", "二年级", "2班"});
        QCOMPARE(s.env.ui.errors().size(), 1);
        QVERIFY(s.env.ui.errors()[0].contains("拒绝写入"));
        QCOMPARE(s.env.ui.shown.last().cursor, -1);
        QCOMPARE(ScriptedUi::overrideShape(), -1);
        QCOMPARE(students(s.env), before);
        QCOMPARE(namedChild<QProgressBar>(p, "ppgg1")->value(), 0);
        QVERIFY(!dbhouse->qcx->active());
    }
};

FEEBOOK_TEST_MAIN(TestPromotion)
#include "tst_promotion.moc"
