#include "ScriptedUi.h"
#include "TestCases.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Set for the run of this program that runs LeftoverCases instead of its own cases.
constexpr char LeftoverRun[] = "FEEBOOK_LEFTOVER_CASES";

using Step = std::function<void(ScriptedUi&)>;

// One scripted Ui for all cases, as a test that starts the main window once has. Each queue gets a
// case that leaves an answer in it, then a case asked with nothing queued, where a leftover
// would answer; every one of them is to fail. Run by TestScriptedUi, which reads the verdicts.
class LeftoverCases : public TestCases {
    Q_OBJECT
    std::unique_ptr<ScriptedUi> ui;

private slots:
    void initTestCase() { ui = std::make_unique<ScriptedUi>(); }
    void cleanupTestCase() { ui.reset(); }

    void leftThenAsked_data() {
        QTest::addColumn<Step>("step");
        QTest::newRow("answer left") << Step([](ScriptedUi& u) { u.answers << false; });
        QTest::newRow("answer asked") << Step([](ScriptedUi&) { Ui::ask("删除吗？"); });
        QTest::newRow("file name left") << Step([](ScriptedUi& u) { u.fileNames << "a.xls"; });
        QTest::newRow("file name asked") << Step([](ScriptedUi&) { Ui::openFileName("打开", {}, {}); });
        QTest::newRow("dialog left") << Step([](ScriptedUi& u) { u.dialogs << [](QDialog*) { return 1; }; });
        QTest::newRow("dialog asked") << Step([](ScriptedUi&) { Ui::execDialog(nullptr); });
        QTest::newRow("print dialog left")
            << Step([](ScriptedUi& u) { u.printDialogs << [](QPrinter*) { return true; }; });
        QTest::newRow("print dialog asked") << Step([](ScriptedUi&) { Ui::printDialog(nullptr); });
        QTest::newRow("text left") << Step([](ScriptedUi& u) { u.inputs << "备份"; });
        QTest::newRow("text asked") << Step([](ScriptedUi&) {
            QString name;
            Ui::inputText("新建文件夹", "名称：", name);
        });
        // A case that uses what it queued passes, before and after the failed ones.
        QTest::newRow("answer used") << Step([](ScriptedUi& u) {
            u.answers << true;
            QVERIFY(Ui::ask("删除吗？"));
        });
    }
    void leftThenAsked() {
        QFETCH(Step, step);
        step(*ui);
    }
};
} // namespace

// A test that meets a prompt nobody scripted, or leaves scripted answers unused, fails without
// checking anything itself. QEXPECT_FAIL turns that failure into the expected one here; a
// missing failure would fail these cases instead.
class TestScriptedUi : public TestCases {
    Q_OBJECT
    using Prompt = std::function<void()>;
    using Queue = std::function<void(ScriptedUi&)>;

private slots:
    void unexpectedPromptFailsTheTest_data() {
        QTest::addColumn<Prompt>("prompt");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("question") << Prompt([] { QVERIFY(Ui::ask("删除吗？")); }) << "ask: 删除吗？";
        QTest::newRow("save file") << Prompt([] { QVERIFY(Ui::saveFileName("另存为", {}, {}).isEmpty()); })
                                   << "saveFileName: 另存为";
        QTest::newRow("open file") << Prompt([] { QVERIFY(Ui::openFileName("打开", {}, {}).isEmpty()); })
                                   << "openFileName: 打开";
        QTest::newRow("text") << Prompt([] {
            QString name;
            QVERIFY(!Ui::inputText("新建文件夹", "名称：", name));
        }) << "inputText: 新建文件夹 名称：";
        QTest::newRow("dialog") << Prompt([] { QCOMPARE(Ui::execDialog(nullptr), 0); }) << "dialog";
        QTest::newRow("print dialog") << Prompt([] { QVERIFY(!Ui::printDialog(nullptr)); }) << "printDialog";
    }
    void unexpectedPromptFailsTheTest() {
        QFETCH(Prompt, prompt);
        QFETCH(QString, recorded);
        ScriptedUi ui;
        QEXPECT_FAIL("", "nothing was queued for the prompt", Continue);
        prompt();
        QCOMPARE(ui.unexpected, QStringList{recorded});
    }

    void unusedAnswersFailTheTest_data() {
        QTest::addColumn<Queue>("queue");
        QTest::newRow("answer") << Queue([](ScriptedUi& ui) { ui.answers << true; });
        QTest::newRow("file name") << Queue([](ScriptedUi& ui) { ui.fileNames << "a.xls"; });
        QTest::newRow("dialog") << Queue([](ScriptedUi& ui) { ui.dialogs << [](QDialog*) { return 1; }; });
        QTest::newRow("print dialog")
            << Queue([](ScriptedUi& ui) { ui.printDialogs << [](QPrinter*) { return true; }; });
        QTest::newRow("text") << Queue([](ScriptedUi& ui) { ui.inputs << "备份"; });
    }
    void unusedAnswersFailTheTest() {
        QFETCH(Queue, queue);
        ScriptedUi ui;
        queue(ui);
        QEXPECT_FAIL("", "the queued answer was never asked for", Continue);
    }

    void answeredPromptsPass() {
        ScriptedUi ui;
        ui.answers << false;
        ui.fileNames << "a.xls";
        QVERIFY(!Ui::ask("删除吗？"));
        QCOMPARE(Ui::saveFileName("另存为", {}, {}), QString("a.xls"));
        Ui::message("已保存");
        QVERIFY(ui.unexpected.isEmpty());
    }

    // A scripted Ui that outlives its cases: the case that leaves an answer fails at its end, and
    // the next case, asked with nothing queued, fails too rather than taking the leftover.
    void leftoverFailsItsCaseAndReachesNoOther() {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(LeftoverRun, "1");
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(run.waitForFinished(60000));
        QStringList verdicts;
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        for (const QString& line : out.split('\n')) {
            static const QRegularExpression verdict(
                R"(^(PASS|FAIL!) +: LeftoverCases::leftThenAsked\(([^)]*)\)( .*)?$)");
            const QRegularExpressionMatch m = verdict.match(line);
            if (m.hasMatch()) verdicts << m.captured(2) + ": " + m.captured(1) + m.captured(3);
        }
        const QStringList expected{
            "answer left: FAIL! Answers queued but never asked for: 1 answer(s)",
            "answer asked: FAIL! Unexpected prompt: ask: 删除吗？",
            "file name left: FAIL! Answers queued but never asked for: file names a.xls",
            "file name asked: FAIL! Unexpected prompt: openFileName: 打开",
            "dialog left: FAIL! Answers queued but never asked for: 1 dialog script(s)",
            "dialog asked: FAIL! Unexpected prompt: dialog",
            "print dialog left: FAIL! Answers queued but never asked for: 1 print dialog script(s)",
            "print dialog asked: FAIL! Unexpected prompt: printDialog",
            "text left: FAIL! Answers queued but never asked for: inputs 备份",
            "text asked: FAIL! Unexpected prompt: inputText: 新建文件夹 名称：",
            "answer used: PASS",
        };
        QCOMPARE(verdicts, expected);
        QCOMPARE(run.exitCode(), 10);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(LeftoverRun)) {
        LeftoverCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    TestScriptedUi tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_scriptedui.moc"
