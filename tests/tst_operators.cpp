/*
 * Exercises the operator group on the base-data page's TabSheet3 by clicking its widgets through
 * PageSession and checking the zgxxb table, the messages recorded in env.ui and the DBGrid4 grid.
 * Each case builds a fresh PageSession, may seed operators with addOperator, opens the tab, and
 * uses the helpers below to fill the form, tick boxes or pick a grid row before pressing a button.
 * Questions and modal dialogs are scripted ahead: an answer or a dialog callback is queued on
 * env.ui before the press that shows it. Stored permissions are texts of tokens, each ending in
 * '|', and stored passwords are checked only through PasswordHash::verify.
 */
#include "PageSession.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/PasswordHash.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/PermissionBoxes.h"
#include "pages/accounts/basedata/TFormxgqx.h"
#include "pages/login/TFormdl.h"
#include "pages/login/TFormmmxg.h"
#include "widgets/NamedChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Permission names in the order of the page's boxes, so box i carries Tokens[i]. tick and the
// dialog scripts turn a name into a box index with this list, and the saved permission text is
// expected in this same order.
const QStringList Tokens = {"所有",   "单据录入保存",   "修改删除",    "审核",
                            "应收款", "明细汇总及导出", "基础数据管理"};

// Returns the permission text stored in qxmc for the operator whose number is py.
QString permissionsOf(const TestEnv& env, const QString& py) {
    return env.scalar("select qxmc from zgxxb where py=?", {py}).toString();
}

// Ticks the boxes in the order given.
void tick(PermissionBoxes& boxes, const QStringList& tokens) {
    // Each token must be spelled exactly as in Tokens. The clicks follow the list's order, so
    // callers can tick boxes out of their fixed order.
    for (const QString& t : tokens)
        boxes.box(int(Tokens.indexOf(t)))->click();
}

// Fills the name, number, password and confirmation edits of the new-operator form but presses
// nothing, so each case can still change the ticks before saving.
void fillNewOperator(BaseDataPage* p, const QString& name, const QString& number, const QString& password,
                     const QString& confirm) {
    namedChild<QLineEdit>(p, "Edit56")->setText(name);
    namedChild<QLineEdit>(p, "Edit57")->setText(number);
    namedChild<QLineEdit>(p, "Edit58")->setText(password);
    namedChild<QLineEdit>(p, "Edit59")->setText(confirm);
}

// Makes the operator of that number the grid's current row, by a click as the user does.
void selectOperator(BaseDataPage* p, const QString& py) {
    // The row index comes from the grid's own py column, so the click lands on the right operator
    // whatever the sort order.
    const QStringList numbers = PageSession::column(namedChild<DbGrid>(p, "DBGrid4"), "py");
    PageSession::clickRow(namedChild<DbGrid>(p, "DBGrid4"), int(numbers.indexOf(py)));
    QCOMPARE(p->selectedKey(), py);
}
} // namespace

// The operator group of the base-data page.
class TestOperators : public TestCases {
    Q_OBJECT
private slots:
    // Each row is one refused save: the four typed fields, the boxes to tick, the single message
    // expected, and the edit that must take focus, or an empty string when focus is not checked.
    void creationRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QStringList one = {"审核"};
        QTest::newRow("no name") << ""
                                 << "b01"
                                 << "p"
                                 << "p" << one << "员工姓名不能为空！"
                                 << "";
        QTest::newRow("no number") << "赵"
                                   << ""
                                   << "p"
                                   << "p" << one << "员工编号不能为空！"
                                   << "";
        QTest::newRow("no password") << "赵"
                                     << "b01"
                                     << ""
                                     << "p" << one << "登录密码不能为空！"
                                     << "Edit58";
        QTest::newRow("no confirmation") << "赵"
                                         << "b01"
                                         << "p"
                                         << "" << one << "确认密码不能为空！"
                                         << "Edit59";
        QTest::newRow("confirmation differs") << "赵"
                                              << "b01"
                                              << "pw"
                                              << "PW" << one << "登密码和确认密码不相同，不能保存数据！"
                                              << "";
        // a01 is seeded by creationRefusals itself, so this number collides.
        QTest::newRow("number taken") << "另一人"
                                      << "a01"
                                      << "p"
                                      << "p" << one << "员工编号相同，不能保存！"
                                      << "";
        // A01 against the stored a01 shows the number check ignores case.
        QTest::newRow("number taken in other case") << "赵"
                                                    << "A01"
                                                    << "p"
                                                    << "p" << one << "员工编号相同，不能保存！"
                                                    << "";
        QTest::newRow("no permission") << "赵"
                                       << "b01"
                                       << "p"
                                       << "p" << QStringList{} << "至少要选择一项权限！"
                                       << "";
    }
    void creationRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QStringList, ticked);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        PageSession s;
        s.env.addOperator("a01", "pw", "审核|", "王老师");
        s.open("TabSheet3");
        // The window is activated so that the focus checks below can succeed.
        s.w->activateWindow();
        BaseDataPage* p = s.w->baseDataPage();
        fillNewOperator(p, name, number, password, confirm);
        tick(p->permissions(), ticked);
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton17"));
        // Comparing whole lists means a second message, or none at all, fails the row.
        QCOMPARE(s.env.ui.texts(), QStringList{message});
        QCOMPARE(s.env.count("zgxxb"), 2);
        // QTRY_VERIFY keeps running the event loop, because focus may move only after queued
        // events are processed.
        if (!focus.isEmpty()) QTRY_VERIFY(p->findChild<QLineEdit*>(focus)->hasFocus());
        // Nothing typed is lost.
        QCOMPARE(namedChild<QLineEdit>(p, "Edit56")->text(), name);
        // The ticks survive the refusal: the permission text is empty exactly when the row ticked
        // nothing.
        QCOMPARE(p->permissions().text().isEmpty(), ticked.isEmpty());
    }

    // Click order must not matter. Clicking 基础数据管理 and then 审核 still saves "审核|基础数据管理|", which
    // follows Tokens order, and a single token keeps its trailing '|'.
    void permissionTextKeepsTheFixedOrder_data() {
        QTest::addColumn<QStringList>("clicked");
        QTest::addColumn<QString>("text");
        QTest::newRow("two in reverse") << QStringList{"基础数据管理", "审核"} << "审核|基础数据管理|";
        QTest::newRow("receivables alone") << QStringList{"应收款"} << "应收款|";
        QTest::newRow("all seven backwards")
            << QStringList{"基础数据管理", "明细汇总及导出", "应收款", "审核",
                           "修改删除",     "单据录入保存",   "所有"}
            << "所有|单据录入保存|修改删除|审核|应收款|明细汇总及导出|基础数据管理|";
    }
    void permissionTextKeepsTheFixedOrder() {
        QFETCH(QStringList, clicked);
        QFETCH(QString, text);
        PageSession s;
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        fillNewOperator(p, "赵老师", "b01", "pw", "pw");
        tick(p->permissions(), clicked);
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton17"));
        QVERIFY(s.env.ui.shown.isEmpty());
        QCOMPARE(permissionsOf(s.env, "b01"), text);
    }

    // Both password edits echo in password mode: typing the 8 characters of "Secret-9" leaves
    // text() as typed, while displayText() shows 8 stars.
    void passwordFieldsShowAStarPerCharacter() {
        PageSession s;
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        for (QLineEdit* e : {namedChild<QLineEdit>(p, "Edit58"), namedChild<QLineEdit>(p, "Edit59")}) {
            QTest::keyClicks(e, "Secret-9");
            QCOMPARE(e->text(), QString("Secret-9"));
            QCOMPARE(e->displayText(), QString(8, '*'));
        }
    }

    // Follows a new operator from the save on the page through to a real login in TFormdl with the
    // same password.
    void newOperatorLogsInWithThePasswordGiven() {
        PageSession s;
        s.open("TabSheet3");
        s.w->activateWindow();
        BaseDataPage* p = s.w->baseDataPage();
        fillNewOperator(p, "赵老师", "b01", "Secret-9", "Secret-9");
        tick(p->permissions(), {"基础数据管理", "审核"});
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton17"));
        QVERIFY(s.env.ui.shown.isEmpty());

        // The row holds the hash only; the grid shows no password at all.
        QCOMPARE(s.env.scalar("select zgxm||'/'||bz from zgxxb where py='b01'").toString(),
                 QString("赵老师/"));
        const QString stored = s.env.scalar("select mm from zgxxb where py='b01'").toString();
        QVERIFY(!stored.contains("Secret-9"));
        QVERIFY(PasswordHash::verify("Secret-9", stored));
        // After the save the grid holds the administrator row 086 and the new b01, in that order.
        // The loop below checks that no grid column is bound to the mm field.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid4"), "py"), (QStringList{"086", "b01"}));
        for (const GridColumn& c : namedChild<DbGrid>(p, "DBGrid4")->columns())
            QVERIFY(c.field != "mm");

        // The group is ready for the next operator.
        for (QLineEdit* e : {namedChild<QLineEdit>(p, "Edit56"), namedChild<QLineEdit>(p, "Edit57"),
                             namedChild<QLineEdit>(p, "Edit58"), namedChild<QLineEdit>(p, "Edit59")})
            QCOMPARE(e->text(), QString());
        // The boxes are cleared too, and focus returns to the name edit so the next operator can
        // be typed at once.
        QVERIFY(!p->permissions().anyTicked());
        QTRY_VERIFY(namedChild<QLineEdit>(p, "Edit56")->hasFocus());

        // The login takes the new operator with that password and loads the permissions.
        TFormdl dl;
        // FormShow must succeed before the login button is pressed.
        QVERIFY(dl.FormShow());
        namedChild<QComboBox>(dl, "ComboBox1")->setCurrentText("b01");
        // The wrong password differs from the stored one in case and in one digit. The first
        // attempt must be refused with a message while the dialog stays open.
        namedChild<QLineEdit>(dl, "Edit1")->setText("secret-8");
        // guarded runs the click the way a real click runs, so a refusal inside BitBtn1Click ends
        // the handler instead of the test.
        FeebookApplication::guarded([&] { dl.BitBtn1Click(); });
        QCOMPARE(s.env.ui.lastText(), QString("用户编号或密码不对！"));
        namedChild<QLineEdit>(dl, "Edit1")->setText("Secret-9");
        FeebookApplication::guarded([&] { dl.BitBtn1Click(); });
        QCOMPARE(dl.result(), int(QDialog::Accepted));
        // A successful login sets the CurrentOperator and CurrentPermissions globals from the
        // stored row.
        QCOMPARE(CurrentOperator, QString("b01"));
        QCOMPARE(CurrentPermissions, QString("审核|基础数据管理|"));
    }

    // Each row names one button that changes the operator table: create, delete or change
    // password.
    void onlyTheAdministratorChangesOperators_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("create") << "SpeedButton17";
        QTest::newRow("delete") << "SpeedButton18";
        QTest::newRow("password") << "SpeedButton25";
    }
    void onlyTheAdministratorChangesOperators() {
        QFETCH(QString, button);
        // The session's operator holds "所有|", yet the expected refusal names 086. So even full
        // permissions do not stand in for being that operator.
        PageSession s("所有|");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        fillNewOperator(p, "赵老师", "b01", "pw", "pw");
        // The form is filled and a01 is made the current row, so that each button has input to act
        // on and only the operator check can stop it.
        tick(p->permissions(), {"所有"});
        selectOperator(p, "a01");
        // A snapshot of every number, hash and permission text, compared after the press to prove
        // that nothing was written.
        const QString before = s.env.scalar("select group_concat(py||mm||qxmc) from zgxxb").toString();
        s.press(button);
        QCOMPARE(s.env.ui.texts(), QStringList{"您不是086操作员不能没有此功能"});
        // An empty unexpected list means the press showed no question or dialog that the case had
        // not scripted.
        QVERIFY(s.env.ui.unexpected.isEmpty());
        QCOMPARE(s.env.scalar("select group_concat(py||mm||qxmc) from zgxxb").toString(), before);
    }

    // b01 and b02 share one name and b03 carries the name the administrator uses, so a delete by
    // name is tested against both the shared name and the administrator.
    void deleteTakesEveryOperatorOfTheNameButTheAdministrator() {
        PageSession s;
        s.env.addOperator("b01", "p", "审核|", "张三");
        s.env.addOperator("b02", "p", "审核|", "张三");
        s.env.addOperator("b03", "p", "审核|", "系统管理员");
        s.env.addOperator("b04", "p", "审核|", "李四");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();

        // The administrator's own row is refused before any question.
        selectOperator(p, "086");
        // No answer is queued here, so if a confirmation were asked before the refusal it would
        // show up as unexpected.
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton18"));
        QCOMPARE(s.env.ui.texts(), QStringList{"操作员086是软件默认管理员不能删除，可以改密码！"});

        // Answered No: nothing goes.
        s.env.ui.clear();
        selectOperator(p, "b02");
        // Queued answers are used in order by the next questions; this one makes the confirmation
        // return No.
        s.env.ui.answers.enqueue(false);
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton18"));
        QCOMPARE(s.env.ui.texts(), QStringList{"您确定要删除员工姓名为：张三记录吗？"});
        QCOMPARE(s.env.ui.shown[0].title, QString("询问"));
        // Five rows means 086 plus the four seeded operators, so nothing was deleted.
        QCOMPARE(s.env.count("zgxxb"), 5);

        // Both operators of the name go.
        s.env.ui.answers.enqueue(true);
        // b02 is still the current row, and Yes deletes it together with b01, which bears the same
        // name.
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton18"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid4"), "py"),
                 (QStringList{"086", "b03", "b04"}));

        // An operator who bears the administrator's name goes; the administrator stays.
        selectOperator(p, "b03");
        s.env.ui.answers.enqueue(true);
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton18"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(p, "DBGrid4"), "py"), (QStringList{"086", "b04"}));
        QVERIFY(s.env.ui.unexpected.isEmpty());
    }

    // TFormxgqx is opened either with SpeedButton3 or from the grid. Every operator can view it,
    // but the checks expect only the administrator's save to be written.
    void permissionDialogShowsToAllSavesForTheAdministrator() {
        PageSession s;
        s.env.addOperator("b01", "p", "所有|", "张三");
        s.env.addOperator("b02", "p", "审核|未知|应收款|", "李四");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        // Collects the captions of the ticked boxes, in box order, so that what the dialog showed
        // can be compared.
        auto ticked = [](TFormxgqx* x) {
            QStringList out;
            for (int i = 0; i < Tokens.size(); ++i)
                if (x->permissions().box(i)->isChecked()) out << x->permissions().box(i)->text();
            return out;
        };

        // "确定" with nothing changed writes the same text again.
        selectOperator(p, "b01");
        QStringList shown;
        // Each queued callback receives the dialog when it is shown and returns its result in
        // place of the modal run, so the page sees what a user's click would produce.
        s.env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* x = static_cast<TFormxgqx*>(d);
            shown = ticked(x);
            namedChild<QPushButton>(x, "BitBtn1")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton3"));
        QCOMPARE(shown, QStringList{"所有"});
        QCOMPARE(permissionsOf(s.env, "b01"), QString("所有|"));

        // Unknown pieces are ignored; the saved text keeps the fixed order; the grid returns to the row.
        selectOperator(p, "b02");
        s.env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* x = static_cast<TFormxgqx*>(d);
            shown = ticked(x);
            // b02 arrives with 审核 and 应收款 ticked, because the unknown 未知 has no box. Clicking 审核
            // unticks it and clicking 修改删除 ticks it, which leaves "修改删除|应收款|".
            x->permissions().box(Tokens.indexOf("审核"))->click();
            x->permissions().box(Tokens.indexOf("修改删除"))->click();
            namedChild<QPushButton>(x, "BitBtn1")->click();
            return x->result();
        });
        // Row 2 is b02, after 086 and b01. The third argument makes the row click open the dialog,
        // taking the grid path instead of the button.
        PageSession::clickRow(namedChild<DbGrid>(p, "DBGrid4"), 2, true);
        QCOMPARE(shown, (QStringList{"审核", "应收款"}));
        QCOMPARE(permissionsOf(s.env, "b02"), QString("修改删除|应收款|"));
        // After the save, the page's qzg query is positioned back on b02.
        QCOMPARE(dbhouse->qzg->asText("py"), QString("b02"));

        // None ticked is refused; "返回" writes nothing.
        s.env.ui.clear();
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* x = static_cast<TFormxgqx*>(d);
            // Unticking every box and confirming must be refused with a message.
            x->permissions().untickAll();
            namedChild<QPushButton>(x, "BitBtn1")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton3"));
        QCOMPARE(s.env.ui.texts(), QStringList{"至少要选择一项权限！"});
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* x = static_cast<TFormxgqx*>(d);
            // One box is changed before 返回, so a dialog that wrote on cancel would alter the
            // stored text.
            x->permissions().box(0)->click();
            namedChild<QPushButton>(x, "BitBtn2")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton3"));
        QCOMPARE(permissionsOf(s.env, "b02"), QString("修改删除|应收款|"));
    }

    // An operator with only 基础数据管理 is shown 086's ticks but cannot save them.
    void otherOperatorsMayLookAtPermissionsButNotSave() {
        PageSession s("基础数据管理|");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        selectOperator(p, "086");
        QStringList shown;
        s.env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* x = static_cast<TFormxgqx*>(d);
            for (int i = 0; i < Tokens.size(); ++i)
                if (x->permissions().box(i)->isChecked()) shown << Tokens[i];
            // Box 1 is clicked so that a save that did get through would change 086's stored text.
            x->permissions().box(1)->click();
            namedChild<QPushButton>(x, "BitBtn1")->click();
            return x->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton3"));
        QCOMPARE(shown, QStringList{"所有"});
        QCOMPARE(s.env.ui.texts(), QStringList{"您不是086操作员不能没有此功能"});
        QCOMPARE(permissionsOf(s.env, "086"), QString("所有|"));
    }

    void passwordChangeStoresTheNewHash() {
        PageSession s;
        s.env.addOperator("b01", "old", "审核|", "张三");
        s.open("TabSheet3");
        BaseDataPage* p = s.w->baseDataPage();
        selectOperator(p, "b01");

        // No: the dialog does not open.
        s.env.ui.answers.enqueue(false);
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton25"));
        QCOMPARE(s.env.ui.texts(), QStringList{"您确定要修改姓名为：张三的密码吗？"});
        QVERIFY(s.env.ui.unexpected.isEmpty());

        // Yes is queued for the question and a dialog script for the TFormmmxg that follows; both
        // are used in that order.
        s.env.ui.answers.enqueue(true);
        s.env.ui.dialogs.enqueue([](QDialog* d) {
            auto* m = static_cast<TFormmmxg*>(d);
            // The old password has to match b01's seeded "old" before the new one is taken.
            namedChild<QLineEdit>(m, "Edit1")->setText("old");
            namedChild<QLineEdit>(m, "Edit2")->setText("new-1");
            namedChild<QLineEdit>(m, "Edit3")->setText("new-1");
            // The dialog's own refusals end its button, as a click does.
            FeebookApplication::guarded([m] { namedChild<QPushButton>(m, "BitBtn1")->click(); });
            return m->result();
        });
        PageSession::press(namedChild<QPushButton>(p, "SpeedButton25"));
        QCOMPARE(s.env.ui.lastText(), QString("登录密码修改成功！"));
        const QString stored = s.env.scalar("select mm from zgxxb where py='b01'").toString();
        QVERIFY(PasswordHash::verify("new-1", stored));
        QVERIFY(!stored.contains("new-1"));
        // The administrator's row, its password included, survives next to it.
        selectOperator(p, "086");
        // Changing b01's password leaves the administrator's hash valid for
        // TestEnv::AdminPassword.
        QVERIFY(PasswordHash::verify(TestEnv::AdminPassword,
                                     s.env.scalar("select mm from zgxxb where py='086'").toString()));
    }
};

// FEEBOOK_TEST_MAIN supplies the test entry point. Because the Q_OBJECT class is declared in this
// .cpp file, its moc output has to be included right after it.
FEEBOOK_TEST_MAIN(TestOperators)
#include "tst_operators.moc"
