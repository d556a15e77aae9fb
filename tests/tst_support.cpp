/*
 * Tests two actions of the support pages: the help button opens the guide folder through the test
 * UI, and the upgrade window runs a progress animation that ends in a message. `TFormzxbz::Pause`
 * is a static hook that the test swaps for `recordPause`, which logs each pause and the state of
 * the `pg1` bar at that moment. It puts the old hook back once the window has closed. The window
 * is modal, so the checks run inside a handler queued on `env.ui.dialogs` before the window opens.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/settings/AppPaths.h"
#include "frame/SettingsPage.h"
#include "frame/TFormmain.h"
#include "pages/support/TFormzxbz.h"
#include "widgets/NamedChild.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
// One snapshot per pause: the milliseconds asked for, and the value and visibility of `pg1` when
// the pause began.
struct Step {
    int ms;
    int position;
    bool visible;
};
QList<Step> steps;
// Set by the dialog handler before any button is clicked, because `recordPause` reads the bar
// through it.
TFormzxbz* window = nullptr;

void recordPause(int ms) {
    steps.append({ms, namedChild<QProgressBar>(window, "pg1")->value(),
                  !namedChild<QProgressBar>(window, "pg1")->isHidden()});
}
} // namespace

class TestSupport : public TestCases {
    Q_OBJECT
private slots:
    void helpOpensTheGuideFolder();
    void upgradeAnimationEndsInItsMessage();
};

void TestSupport::helpOpensTheGuideFolder() {
    TestEnv env;
    env.startMainWindow();
    // Opened the same way whether the folder is there or not.
    Formmain->settingsPage()->BitBtn72Click();
    QCOMPARE(env.ui.openedFolders, QStringList{AppPaths::programFolder() + "操作说明"});
    QVERIFY(env.ui.shown.isEmpty());
    // The guide ships in the source tree's folder that the build copies beside the program.
    QVERIFY(!QDir(QStringLiteral(FEEBOOK_SOURCE_DIR) + "/操作说明").entryList(QDir::Files).isEmpty());
}

void TestSupport::upgradeAnimationEndsInItsMessage() {
    TestEnv env;
    env.startMainWindow();
    const auto previous = TFormzxbz::Pause;
    // With the hook replaced, each pause only records a step, so the animation finishes without
    // real waiting.
    TFormzxbz::Pause = recordPause;
    auto check = [&] {
        QCOMPARE(window->windowTitle(), QString("在线技术支持"));
        QCOMPARE(namedChild<QLabel>(window, "Label7")->text(), QString("琮岫学生报名收费管理软件"));
        QVERIFY(namedChild<QLineEdit>(window, "Edit1")->isReadOnly());
        QVERIFY(namedChild<QProgressBar>(window, "pg1")->isHidden());
        // A second run shows that the bar hides again and that the next animation starts over from
        // 0.
        for (int run = 0; run < 2; ++run) {
            steps.clear();
            env.ui.clear();
            namedChild<QPushButton>(window, "BitBtn6")->click();
            QCOMPARE(steps.size(), 4);
            // The bar is shown at 0 before the 2000 ms pause, then stands at 30, 60 and 100 before
            // pauses that grow shorter.
            const Step expected[] = {{2000, 0, true}, {1000, 30, true}, {700, 60, true}, {500, 100, true}};
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(steps[i].ms, expected[i].ms);
                QCOMPARE(steps[i].position, expected[i].position);
                QCOMPARE(steps[i].visible, expected[i].visible);
            }
            QVERIFY(namedChild<QProgressBar>(window, "pg1")->isHidden());
            QCOMPARE(env.ui.texts(), QStringList{"已升级完成！"});
            QCOMPARE(env.ui.shown[0].title, Ui::AppTitle);
        }
    };
    // This handler runs while the modal window is open. Clicking `BitBtn3` ends the window, and
    // its result is returned to the harness.
    env.ui.dialogs.enqueue([&](QDialog* d) {
        window = static_cast<TFormzxbz*>(d);
        check();
        namedChild<QPushButton>(window, "BitBtn3")->click();
        return window->result();
    });
    Formmain->settingsPage()->SpeedButton27Click();
    TFormzxbz::Pause = previous;
    QVERIFY(env.ui.unexpected.isEmpty());
}

FEEBOOK_TEST_MAIN(TestSupport)
#include "tst_support.moc"
