/*
 * Tests the login dialog, the first-start administrator password dialog, the password-change
 * dialog and the permission checks. Most tests first build a TestEnv, which supplies the database,
 * the settings file and an env.ui that records the messages shown. Dialogs are built only after
 * that, because they read the operator table and the globals CurrentOperator, CurrentPermissions,
 * IsAdministrator and AppGlobal. Handlers run through press, so a refusal ends like a user's click
 * and its message is read back through env.ui.lastText or env.ui.texts. A dialog opened from
 * inside the code under test is answered by a handler queued on env.ui.dialogs before the code
 * that opens it runs.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/TGlobal.h"
#include "core/text/StringList.h"
#include "frame/TFormmain.h"
#include "pages/login/FirstPasswordDialog.h"
#include "pages/login/Permissions.h"
#include "pages/login/TFormdl.h"
#include "pages/login/TFormmmxg.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Runs a handler the way a click does: refusals end it, errors are shown.
void press(const std::function<void()>& handler) {
    FeebookApplication::guarded(handler);
}
} // namespace

class TestLogin : public TestCases {
    Q_OBJECT
private slots:
    void loginRefusesThenAccepts() {
        TestEnv env;
        // Adds a second operator next to the administrator 086, so the login list below holds
        // exactly two numbers.
        env.addOperator("a01", "pw", "单据录入保存|", "王会计");
        TFormdl dl;
        QVERIFY(dl.FormShow());
        QCOMPARE(namedChild<QComboBox>(dl, "ComboBox1")->count(), 2);
        // Item 0 is 086 and item 1 is the added a01.
        QCOMPARE(namedChild<QComboBox>(dl, "ComboBox1")->itemText(1), QString("a01"));
        QCOMPARE(namedChild<QComboBox>(dl, "ComboBox1")->currentText(), QString("086")); // strjczy

        namedChild<QComboBox>(dl, "ComboBox1")->setCurrentText("");
        // An empty number is refused before any password is compared.
        press([&] { dl.BitBtn1Click(); });
        QCOMPARE(env.ui.lastText(), QString("用户编号不能为空"));

        namedChild<QComboBox>(dl, "ComboBox1")->setCurrentText("a01");
        namedChild<QLineEdit>(dl, "Edit1")->setText("wrong");
        press([&] { dl.BitBtn1Click(); });
        QCOMPARE(env.ui.lastText(), QString("用户编号或密码不对！"));
        // A wrong password leaves the dialog unaccepted and sets no current operator.
        QCOMPARE(dl.result(), int(QDialog::Rejected));
        QVERIFY(CurrentOperator.isEmpty());

        // Number and password match without regard to letter case; the number is kept as typed.
        namedChild<QComboBox>(dl, "ComboBox1")->setCurrentText("A01");
        namedChild<QLineEdit>(dl, "Edit1")->setText("PW");
        press([&] { dl.BitBtn1Click(); });
        // "A01" and "PW" differ in case from the stored "a01" and "pw", yet the login is accepted.
        QCOMPARE(dl.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentOperator, QString("A01"));
        QCOMPARE(CurrentPermissions, QString("单据录入保存|"));
        // The operator's permission text is copied as it is stored, and a non-086 operator is not
        // an administrator.
        QVERIFY(!IsAdministrator);
        QCOMPARE(AppGlobal->strjczy, QString("A01"));
        // A second TGlobal reads the settings file again, so this checks what was written to disk
        // rather than the in-memory AppGlobal.
        TGlobal onDisk(AppPaths::settingsFile());
        QCOMPARE(onDisk.strjczy, QString("A01")); // saved at login
    }

    // Enter in the number moves to the password, Enter there logs in; the number stays as typed.
    void typedNumberLogsInAsTyped_data() {
        // Each row runs one keyboard path: byEnter uses Return in both fields, and false types the
        // password and clicks BitBtn1.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("as listed, Enter and Enter") << "a01" << true;
        QTest::newRow("in capitals, Enter and Enter") << "A01" << true;
        QTest::newRow("in capitals, a click on 确定") << "A01" << false;
    }
    void typedNumberLogsInAsTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        TestEnv env;
        env.addOperator("a01", "pw", "所有|");
        TFormdl dl;
        QVERIFY(dl.FormShow());
        // The dialog must be shown and active, or focus and key clicks do not reach its widgets.
        dl.show();
        QVERIFY(QTest::qWaitForWindowActive(&dl));
        namedChild<QComboBox>(dl, "ComboBox1")->setFocus();
        // Selecting the preselected "086" makes the typed number replace it. Without this, typing
        // "a01" would give "086a01".
        namedChild<QComboBox>(dl, "ComboBox1")->lineEdit()->selectAll();
        // Keys go where the keyboard sends them: to the focused widget.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(namedChild<QComboBox>(dl, "ComboBox1")->currentText(), typed);
        if (byEnter) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Focus moves through the event loop, so the check polls. The first Return only moves
            // on and must not accept the dialog.
            QTRY_VERIFY(namedChild<QLineEdit>(dl, "Edit1")->hasFocus());
            QCOMPARE(dl.result(), int(QDialog::Rejected));
            QTest::keyClicks(namedChild<QLineEdit>(dl, "Edit1"), "pw");
            QTest::keyClick(namedChild<QLineEdit>(dl, "Edit1"), Qt::Key_Return);
        } else {
            namedChild<QLineEdit>(dl, "Edit1")->setFocus();
            QTest::keyClicks(namedChild<QLineEdit>(dl, "Edit1"), "pw");
            QTest::mouseClick(namedChild<QPushButton>(dl, "BitBtn1"), Qt::LeftButton);
        }
        QCOMPARE(dl.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentOperator, typed);
        QCOMPARE(AppGlobal->strjczy, typed);
        // A successful login shows no message at all.
        QVERIFY(env.ui.texts().isEmpty());
    }

    void unreadableDatabaseSaysDataErrorAndEnds() {
        // The env is built with false, and the test writes bytes that are no database into the
        // database file before the dialog runs.
        TestEnv env(false);
        QFile f(AppPaths::databaseFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage");
        f.close();
        TFormdl dl;
        // run reports failure, and the only message shown is "data error".
        QVERIFY(!dl.run());
        QCOMPARE(env.ui.texts(), QStringList{"data error"});
    }

    void firstStartAsksForTheAdministratorPasswordThenLogsIn() {
        TestEnv env(false);
        // Stands in for the user at the first dialog opened. The first OK has a confirmation that
        // differs and is refused; the second OK has a matching one.
        env.ui.dialogs.enqueue([](QDialog* d) {
            auto* dlg = static_cast<FirstPasswordDialog*>(d);
            namedChild<QLineEdit>(dlg, "Edit1")->setText("secret");
            namedChild<QLineEdit>(dlg, "Edit2")->setText("other");
            press([&] { dlg->okClick(); });
            namedChild<QLineEdit>(dlg, "Edit2")->setText("secret");
            press([&] { dlg->okClick(); });
            return dlg->result();
        });
        // Logging in with "SECRET" while the new password is "secret" shows that the new
        // administrator password also matches without regard to case.
        TFormmain* w = env.startMainWindow("086", "SECRET");
        QVERIFY(w);
        // The mismatch refusal is the only message of the whole start.
        QCOMPARE(env.ui.texts(), QStringList{"密码和确认密码不相同！"});
        QVERIFY(IsAdministrator);
        QVERIFY(env.ui.unexpected.isEmpty());
    }

    void leavingTheFirstPasswordDialogAsksAgainAtTheNextStart() {
        TestEnv env(false);
        // Leaving the first-password dialog makes FormShow return false. The database file exists
        // afterwards all the same.
        env.ui.dialogs.enqueue([](QDialog*) { return int(QDialog::Rejected); });
        Formmain = new TFormmain();
        QVERIFY(!Formmain->FormShow());
        env.closeMainWindow();
        QVERIFY(QFile::exists(AppPaths::databaseFile()));

        // The administrator still has no password: the next start asks for it again.
        bool asked = false;
        env.ui.dialogs.enqueue([&asked](QDialog* d) {
            // qobject_cast lets any other dialog that opens be rejected instead of being cast
            // wrongly.
            auto* dlg = qobject_cast<FirstPasswordDialog*>(d);
            if (!dlg) return int(QDialog::Rejected);
            asked = true;
            namedChild<QLineEdit>(dlg, "Edit1")->setText("secret");
            namedChild<QLineEdit>(dlg, "Edit2")->setText("secret");
            press([&] { dlg->okClick(); });
            return dlg->result();
        });
        // A runtime_error from the start is swallowed. The checks below look only at whether the
        // dialog was asked for and who is logged in.
        try {
            env.startMainWindow("086", "secret");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(asked);
        QCOMPARE(CurrentOperator, QString("086"));
        QVERIFY(env.ui.unexpected.isEmpty());
    }

    void splitToStringList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // A trailing separator gives a trailing empty piece, and empty text gives one empty piece
        // rather than none.
        QTest::newRow("two names") << "a|b|" << QStringList{"a", "b", ""};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("no separator") << "所有" << QStringList{"所有"};
        QTest::newRow("inner empty") << "a||b" << QStringList{"a", "", "b"};
    }
    void splitToStringList() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(SplitToStringList(text, '|'), pieces);
    }

    void permissionGate_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("passes");
        // An entry "所有" passes every name. Any other name must equal a whole entry.
        QTest::newRow("所有 passes all") << "所有|"
                                         << "应收款" << true;
        QTest::newRow("exact name") << "单据录入保存|修改删除|"
                                    << "修改删除" << true;
        QTest::newRow("other name") << "审核|"
                                    << "应收款" << false;
        QTest::newRow("empty text passes none") << ""
                                                << "审核" << false;
        // "所有 |" splits into {"所有 ", ""}. The trailing space means neither piece is "所有", so
        // nothing passes.
        QTest::newRow("whole line only") << "所有 |"
                                         << "审核" << false;
        // "审核取消|" gives {"审核取消", ""}. Neither piece equals "审核", so a prefix does not count.
        QTest::newRow("prefix is not enough") << "审核取消|"
                                              << "审核" << false;
    }
    void permissionGate() {
        QFETCH(QString, permissions);
        QFETCH(QString, name);
        QFETCH(bool, passes);
        QCOMPARE(PermissionListAllows(SplitToStringList(permissions, '|'), name), passes);
    }

    void gateOfTheLoggedInOperatorRefusesWithMessage() {
        TestEnv env;
        env.addOperator("b02", "pw", "审核|");
        TFormmain* w = env.startMainWindow("b02", "pw");
        // Memo2 shows the logged-in operator's permission text "审核|" as "审核\n".
        QCOMPARE(namedChild<QPlainTextEdit>(w, "Memo2")->toPlainText(), QString("审核\n"));
        // A refused check throws SilentAbort after showing its message. A permitted check returns
        // normally.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, CheckPermission("应收款"));
        QCOMPARE(env.ui.lastText(), QString("您没有此权限！"));
        CheckPermission("审核");
        // Only operator 086 passes CheckAdministrator; b02 is refused with its own message.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, CheckAdministrator());
        QCOMPARE(env.ui.lastText(), QString("您不是086操作员不能没有此功能"));
    }

    void passwordFieldsShowAStarPerCharacter() {
        TestEnv env;
        TFormdl dl;
        TFormmmxg mmxg;
        FirstPasswordDialog first;
        // Every password field of the three dialogs keeps the typed text but displays one star per
        // character, so 8 characters show 8 stars.
        for (QLineEdit* e : {namedChild<QLineEdit>(dl, "Edit1"), namedChild<QLineEdit>(mmxg, "Edit1"),
                             namedChild<QLineEdit>(mmxg, "Edit2"), namedChild<QLineEdit>(mmxg, "Edit3"),
                             namedChild<QLineEdit>(first, "Edit1"), namedChild<QLineEdit>(first, "Edit2")}) {
            QTest::keyClicks(e, "Secret-9");
            QCOMPARE(e->text(), QString("Secret-9"));
            QCOMPARE(e->displayText(), QString(8, '*'));
        }
    }

    void passwordChange() {
        TestEnv env;
        env.addOperator("c03", "old", "所有|");
        // TFormmmxg works on the current row of qzg, so the row of c03 is located first.
        Query* qzg = dbhouse->qzg;
        qzg->setSql("select * from zgxxb order by iid ");
        qzg->open();
        QVERIFY(qzg->locate("py", "c03"));
        TFormmmxg dlg;
        // The stored hash before any attempt. Every refusal must leave it unchanged.
        const QString before = env.scalar("select mm from zgxxb where py='c03'").toString();

        struct Case {
            const char *oldPw, *newPw, *confirm, *message;
        };
        // Refusal order: an empty old password first, then a confirmation differing from the new
        // one only in case, then a wrong old password. The confirmation therefore compares
        // case-sensitively.
        const Case refusals[] = {{"", "n", "n", "密码录入不全！"},
                                 {"old", "new", "New", "密码和确认密码不相同！"},
                                 {"wrong", "new", "new", "原密码输入不对！"}};
        for (const Case& c : refusals) {
            namedChild<QLineEdit>(dlg, "Edit1")->setText(c.oldPw);
            namedChild<QLineEdit>(dlg, "Edit2")->setText(c.newPw);
            namedChild<QLineEdit>(dlg, "Edit3")->setText(c.confirm);
            press([&] { dlg.BitBtn1Click(); });
            QCOMPARE(env.ui.lastText(), QString(c.message));
            QCOMPARE(env.scalar("select mm from zgxxb where py='c03'").toString(), before);
        }
        // No current operator row: no old password can match.
        qzg->setSql("select * from zgxxb where 1=0 ");
        qzg->open();
        namedChild<QLineEdit>(dlg, "Edit1")->setText("old");
        namedChild<QLineEdit>(dlg, "Edit2")->setText("new");
        namedChild<QLineEdit>(dlg, "Edit3")->setText("new");
        // Clearing the recorded messages makes texts() hold only this attempt's message.
        env.ui.clear();
        press([&] { dlg.BitBtn1Click(); });
        QCOMPARE(env.ui.texts(), QStringList{"原密码输入不对！"});

        qzg->setSql("select * from zgxxb order by iid ");
        qzg->open();
        QVERIFY(qzg->locate("py", "c03"));
        // "OLD" matches the stored "old" without regard to case. Edit2 and Edit3 still hold "new"
        // from the previous attempt.
        namedChild<QLineEdit>(dlg, "Edit1")->setText("OLD");
        press([&] { dlg.BitBtn1Click(); });
        QCOMPARE(env.ui.lastText(), QString("登录密码修改成功！"));
        const QString after = env.scalar("select mm from zgxxb where py='c03'").toString();
        // The column now holds a hash that verifies "new" and no longer verifies "old".
        QVERIFY(PasswordHash::verify("new", after));
        QVERIFY(!PasswordHash::verify("old", after));
        // The other operators keep theirs.
        QVERIFY(PasswordHash::verify(TestEnv::AdminPassword,
                                     env.scalar("select mm from zgxxb where py='086'").toString()));
    }
};

FEEBOOK_TEST_MAIN(TestLogin)
#include "tst_login.moc"
