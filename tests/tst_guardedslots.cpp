#include "EntryPageFixture.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/Query.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/GuardedSlot.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <utility>

namespace {
// Exceptions that left a handler and reached the application's top-level catch.
int escapedToNotify = 0;

// The program's application, counting what reaches its top-level catch before letting it catch.
class WatchedApplication : public FeebookApplication {
public:
    using FeebookApplication::FeebookApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        guarded([&] {
            try {
                result = QApplication::notify(receiver, event);
            } catch (...) {
                ++escapedToNotify;
                throw;
            }
        });
        return result;
    }
};

// A receiver whose next handler call fails as told.
class Probe : public QObject {
public:
    std::function<void()> failure;
    int calls = 0;
    QList<int> chosen;

    void press() {
        ++calls;
        if (auto fail = std::exchange(failure, nullptr)) fail();
    }
    void choose(int index) {
        chosen.append(index);
        press();
    }
};

std::function<void()> failureOf(const QString& kind, const QString& text) {
    if (kind == "error" && text.startsWith("database")) return [text] { throw DatabaseError(text); };
    if (kind == "error") return [text] { throw ConversionError(text); };
    return [text] { Ui::refuse(text); };
}
} // namespace

// Handlers connected to signals keep what they throw: an error shows in the error box, a refusal
// ends with its own message, and the window goes on taking clicks.
class TestGuardedSlots : public TestCases {
    Q_OBJECT
    EntryPageFixture f;
    std::unique_ptr<TestEnv>& env = f.env;
    EntryPage*& page = f.page;

    static QPair<QString, QString> shown(const ScriptedUi::Shown& s) { return {s.kind, s.text}; }

private slots:
    void initTestCase() { f.start(); }
    void cleanupTestCase() { f.stop(); }

protected:
    void beforeCase() override {
        f.newReceipt();
        escapedToNotify = 0;
    }
    void afterCase() override {
        QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
    }

private slots:
    void thrownByAClickedHandler_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("conversion error") << "error"
                                          << "“12a”不是有效的数字";
        QTest::newRow("database error") << "error"
                                        << "database is locked";
        QTest::newRow("refusal") << "message"
                                 << "请先选择一条记录！";
    }
    void thrownByAClickedHandler() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QWidget window;
        auto* button = new QPushButton("OK", &window);
        Probe probe;
        onClicked(button, &probe, &Probe::press);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        probe.failure = failureOf(kind, text);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(probe.calls, 1);
        QCOMPARE(env->ui.shown.size(), 1);
        QCOMPARE(shown(env->ui.shown.first()), qMakePair(kind, text));
        QCOMPARE(escapedToNotify, 0);
        QVERIFY(!button->isDown());

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(probe.calls, 2);
        QCOMPARE(env->ui.shown.size(), 1);
    }

    // The handler gets the signal's leading arguments it takes, a method or a function alike.
    void signalArgumentsReachTheHandler() {
        QComboBox box;
        Probe probe;
        QList<int> seen;
        guardedConnect(&box, &QComboBox::activated, &probe, &Probe::choose);
        guardedConnect(&box, &QComboBox::activated, &probe, [&seen](int index) {
            seen.append(index);
            throw ConversionError("second");
        });
        probe.failure = failureOf("error", "first");
        emit box.activated(2);
        QCOMPARE(probe.chosen, QList<int>{2});
        QCOMPARE(seen, QList<int>{2});
        QCOMPARE(env->ui.errors(), (QStringList{"first", "second"}));
    }

    // A grid reads the database inside the view's signals: on as it scrolls past the rows read,
    // and, through whoever follows the chosen row, a row's details. What the database refuses
    // there shows in the error box; nothing leaves the view's signal.
    void gridReadingTheDatabase_data() {
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<QString>("error");
        QTest::newRow("reading on past the first rows") << true << "integer overflow";
        QTest::newRow("the details of a chosen row") << false << "no such table: gone_details";
    }
    void gridReadingTheDatabase() {
        QFETCH(bool, scroll);
        QFETCH(QString, error);
        // A value abs() cannot take, far below the rows a grid reads first.
        env->exec("drop table if exists temp.grid_rows");
        env->exec("create temp table grid_rows(n integer, v integer)");
        env->exec("with recursive k(n) as (select 1 union all select n+1 from k where n<2000) "
                  "insert into grid_rows select n, case n when 1500 then -9223372036854775807-1 else n end "
                  "from k");
        Query list("qgridrows");
        Query details("qgriddetails");
        QObject::connect(&list, &Query::currentChanged, &details, [&details](int) {
            details.close();
            details.setSql("select * from gone_details");
            details.open();
        });
        DbGrid grid("DBGrid1");
        grid.setQuery(&list);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        list.setSql(scroll ? "select n, abs(v) as v from grid_rows"
                           : "select n from grid_rows where n<=3 order by n");
        list.open();
        if (scroll) {
            // At once: reading on while idle would meet the error first and end the list quietly.
            for (int step = 0; step < 20 && env->ui.errors().isEmpty(); ++step)
                grid.scrollToBottom();
        } else {
            const QModelIndex second = grid.model()->index(1, 0);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(second).center());
        }
        QCOMPARE(env->ui.errors().size(), 1);
        QVERIFY2(env->ui.errors().first().contains(error), qPrintable(env->ui.errors().first()));
        QCOMPARE(escapedToNotify, 0);
        list.close();
        env->exec("drop table temp.grid_rows");
    }

    // A refused save, pressed by the mouse or by Enter on the button, says why once and leaves
    // the page ready for the next press.
    void refusedSaveOnTheEntryPage_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("mouse") << false;
        QTest::newRow("Enter") << true;
    }
    void refusedSaveOnTheEntryPage() {
        QFETCH(bool, byEnter);
        QPushButton* save = namedChild<QPushButton>(page, "BitBtn3");
        const auto press = [&] {
            if (byEnter) {
                save->setFocus();
                QTest::keyClick(save, Qt::Key_Return);
            } else {
                QTest::mouseClick(save, Qt::LeftButton);
            }
        };
        page->header().student->clear();
        press();
        QCOMPARE(env->ui.texts(), QStringList{"单位不能为空！"});
        QCOMPARE(escapedToNotify, 0);

        env->ui.clear();
        page->header().student->setText("张三");
        page->header().received->clear();
        press();
        QCOMPARE(env->ui.texts(), QStringList{"实收金额不能为空"});
        QCOMPARE(escapedToNotify, 0);
    }
};

int main(int argc, char** argv) {
    WatchedApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestGuardedSlots tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_guardedslots.moc"
