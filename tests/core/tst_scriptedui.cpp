#include "ScriptedUi.h"

#include <QtTest>
#include <functional>

// A test that meets a prompt nobody scripted, or leaves scripted answers unused, fails without
// checking anything itself. QEXPECT_FAIL turns that failure into the expected one here; a
// missing failure would fail these cases instead.
class TestScriptedUi : public QObject {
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
};

QTEST_GUILESS_MAIN(TestScriptedUi)
#include "tst_scriptedui.moc"
