/*
 * Drives the card issue page and the card query page of one logged-in main window through their
 * widgets. It checks what lands in x_tkk, the messages and dialogs raised, the exported workbook,
 * and the texts the card list draws and prints. Helpers in the anonymous namespace store issues
 * straight into x_tkk with SQL and collect what a report draws. Session holds both pages for the
 * whole run, and reset empties the tables, fields, queries and tab before each case. Cases queue
 * dialog scripts, answers, file names and print dialogs on env.ui before the press that raises
 * them, and afterCase then requires every queued dialog to have been used and no modal window to
 * be left open.
 */
#include "PageSession.h"
#include "PdfText.h"
#include "TestMain.h"
#include "Workbook.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/cards/CardIssuePage.h"
#include "pages/accounts/cards/CardQueryPage.h"
#include "pages/receipts/EntryPage.h"
#include "pages/receipts/PickerDialog.h"
#include "reporting/Report.h"
#include "reporting/ReportPreview.h"
#include "reporting/ReportRenderer.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/TBrDateForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <iterator>

namespace {
// The card numbers 1 to 7 of the issue page.
QList<QLineEdit*> cardFields(const CardIssuePage* issue) {
    QList<QLineEdit*> fields;
    // The object names run ek1 to ekN with N = CardCount, so list index k holds card number k+1.
    for (int k = 1; k <= CardIssuePage::CardCount; ++k)
        fields << namedChild<QLineEdit>(issue, QStringLiteral("ek%1").arg(k));
    return fields;
}
QString today() {
    // Uses the same yyyy-MM-dd form as Edit84's text, so it can be compared with that field and
    // stored in drq for the cases that list today's issues.
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// One stored issue; zs as the save would count it.
struct Issue {
    QString student, date;
    QStringList cards; // bh1 .. bh7, "" for an empty one
    // These defaults fill bzrxm and pxsxm unless a case passes its own pair, as the export and
    // card list cases do.
    QString headTeacher = QStringLiteral("王老师"), trainer = QStringLiteral("李老师");
};

// Writes one row straight into x_tkk without going through the issue page, so query, export and
// print cases start from known rows.
void store(const TestEnv& env, const Issue& i) {
    QVariantList values{i.student, i.headTeacher, i.trainer, i.date};
    int count = 0;
    // Always seven bh values: cards.value(k) yields an empty string past the end of the list, so a
    // shorter list still fills bh1..bh7. For example, {"A100","","","","B200"} stores two cards
    // and a count of 2.
    for (int k = 0; k < 7; ++k) {
        const QString card = i.cards.value(k);
        values << card;
        if (!card.isEmpty()) ++count;
    }
    // zs gets the number of non-empty cards wherever they stand, the same figure
    // saveCountsTheFilledCards expects the page to store.
    values << count;
    env.exec("insert into x_tkk(dwmc,bzrxm,pxsxm,drq,bh1,bh2,bh3,bh4,bh5,bh6,bh7,zs) "
             "values(?,?,?,?,?,?,?,?,?,?,?,?)",
             values);
}

// Pads the given cards with empty strings up to seven, so position k is card k+1. cards({"",
// "A101"}) makes A101 the second card, followed by five empties, and cards({}) gives seven
// empties. More than seven entries are kept as given.
QStringList cards(std::initializer_list<const char*> filled) {
    QStringList out;
    for (const char* c : filled)
        out << QString::fromUtf8(c);
    while (out.size() < 7)
        out << QString();
    return out;
}

// Four issues of four students, none today.
void storeFour(const TestEnv& env) {
    // The rows are shaped for queryFilters. The first two names share a first character. The
    // prefixes A10, B2 and C3 sit in different bh columns: A100 in bh1, A101 in bh2, B200 in bh5,
    // B201 in bh3 and C300 in bh7. The dates fall on both sides of 2024-03-05.
    store(env, {"张三", "2024-03-01", cards({"A100", "", "", "", "B200"})});
    store(env, {"张三丰", "2024-03-05", cards({"", "A101"})});
    store(env, {"李四", "2024-03-10", cards({"", "", "", "", "", "", "C300"})});
    store(env, {"王五", "2024-04-01", cards({"", "", "B201"})});
}

QString focusedName() {
    QWidget* w = QApplication::focusWidget();
    // Empty when nothing has focus, so a comparison with a name fails rather than dereferencing
    // null.
    if (!w) return {};
    // An editable combo box keeps the focus in its line edit.
    if (qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    return w->objectName();
}

// Everything the prepared card list draws, page by page, in the order it is drawn.
QList<DrawnText> drawnTexts(Report* report) {
    QList<DrawnText> drawn;
    // The small image only gives the painter a device. The cases read the DrawnText records that
    // drawPage appends, not the pixels.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < report->pages().size(); ++i)
        ReportRenderer(report->pageTemplate(i)).drawPage(painter, report->pages()[i], 1.0, &drawn, i);
    return drawn;
}

// The default page of -1 returns the texts of every page in draw order. Any other value keeps only
// the texts drawn on that page.
QStringList textsOf(const QList<DrawnText>& drawn, int page = -1) {
    QStringList out;
    for (const DrawnText& d : drawn)
        if (page < 0 || d.page == page) out << d.text;
    return out;
}
} // namespace

class TestCards : public TestCases {
    Q_OBJECT

    // One logged-in main window for the whole program; each case starts on the entry page with
    // no issues, no students and empty card pages.
    struct Session : PageSession {
        // Taken once from the main window. reset and every case reuse these pointers for the whole
        // run.
        CardIssuePage* issue = w->cardIssuePage();
        CardQueryPage* query = w->cardQueryPage();

        void reset() {
            // x_tkk holds the issues. x_dwmcb holds the names and pyzjh codes the student picker
            // searches, so both start empty.
            env.exec("delete from x_tkk");
            env.exec("delete from x_dwmcb");
            for (QLineEdit* e :
                 {namedChild<QLineEdit>(issue, "Edit82"), namedChild<QLineEdit>(issue, "Edit84"),
                  namedChild<QLineEdit>(query, "Edit85"), namedChild<QLineEdit>(query, "Edit86"),
                  namedChild<QLineEdit>(query, "Edit87"), namedChild<QLineEdit>(query, "Edit88")})
                e->clear();
            for (QLineEdit* e : cardFields(issue))
                e->clear();
            namedChild<QComboBox>(issue, "ComboBox8")->setEditText(QString());
            namedChild<QComboBox>(issue, "ComboBox9")->setEditText(QString());
            // Closing both queries leaves the grids without rows, which the "nothing listed"
            // checks for delete, export and print depend on.
            dbhouse->qtk->close();
            dbhouse->qfkcx->close();
            namedChild<PanelStatusBar>(query, "ssb1")->setPanelText(1, QString());
            namedChild<QTabWidget>(w, "pg1")->setProperty("byCode", true);
            // Leaving the card pages means a case's s.open("TabSheet7") is a real switch onto the
            // issue page, which is what lists today's issues.
            namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(w->entryPage());
            namedChild<QTabWidget>(w, "pg1")->setProperty("byCode", false);
            env.ui.clear();
            // Focus moves only inside the active window.
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
        }
        // Lists every stored issue on the query page.
        void listAll() {
            for (QLineEdit* e :
                 {namedChild<QLineEdit>(query, "Edit85"), namedChild<QLineEdit>(query, "Edit86"),
                  namedChild<QLineEdit>(query, "Edit87"), namedChild<QLineEdit>(query, "Edit88")})
                e->clear();
            // Runs the query handler directly rather than through press, with all four filters
            // empty.
            query->BitBtn45Click();
        }
    };
    // Created in initTestCase and destroyed in cleanupTestCase, so the same window serves every
    // case.
    std::unique_ptr<Session> m_session;

    // Dialog script for the card list's preview: hands it to `inspect`, then closes it.
    static std::function<int(QDialog*)> inPreview(const std::function<void(ReportPreview*)>& inspect) {
        // A dialog of any other type is closed without calling inspect. Returning Rejected closes
        // the preview whatever inspect did inside it.
        return [inspect](QDialog* d) {
            auto* preview = qobject_cast<ReportPreview*>(d);
            if (preview) inspect(preview);
            return int(QDialog::Rejected);
        };
    }

    // A receipt typed on the entry page and previewed; printed from the preview into `pdf` when
    // given, else the preview is closed.
    static void previewReceipt(Session& s, const QString& pdf = QString()) {
        s.env.copyReports();
        // x_djb is emptied so that later counts see only this receipt.
        s.env.exec("delete from x_djb");
        EntryPage* e = s.w->entryPage();
        e->header().student->setText("赵六");
        namedChild<QLineEdit>(e, "Edit3")->setText("钢琴课");
        namedChild<QLineEdit>(e, "Edit7")->setText("1");
        namedChild<QLineEdit>(e, "Edit8")->setText("200");
        e->header().received->setText("200");
        // The script captures s and pdf by reference. That holds up because it runs during
        // BitBtn2Click below, while both are still alive.
        s.env.ui.dialogs.enqueue(inPreview([&](ReportPreview* preview) {
            // With no pdf the preview just closes, so nothing is printed from it.
            if (pdf.isEmpty()) return;
            // The print dialog script is queued before PreviewPrint, so it is already waiting when
            // the print asks for a dialog.
            s.env.ui.printDialogs.enqueue(printToPdf(pdf));
            preview->PreviewPrint();
        }));
        e->BitBtn2Click();
    }

private slots:
    void initTestCase() { m_session = std::make_unique<Session>(); }
    void cleanupTestCase() { m_session.reset(); }

protected:
    void beforeCase() override { m_session->reset(); }
    void afterCase() override {
        // Any message or dialog a case did not plan for is joined into the failure text.
        QVERIFY2(m_session->env.ui.unexpected.isEmpty(), qPrintable(m_session->env.ui.unexpected.join(", ")));
        // A script still queued means the dialog it was meant for never appeared.
        QVERIFY(m_session->env.ui.dialogs.isEmpty());
        // A modal window left open would swallow the next case's input.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

private slots:
    void pagesKeepHiddenTabs() {
        Session& s = *m_session;
        // Both card pages are tabs of pg1 with these captions but are hidden. Cases reach them
        // with s.open or setCurrentWidget.
        const std::pair<QWidget*, const char*> pages[] = {{s.issue, "听课卡发放管理"},
                                                          {s.query, "听课卡查询管理"}};
        for (const auto& [page, caption] : pages) {
            const int index = namedChild<QTabWidget>(s.w, "pg1")->indexOf(page);
            QCOMPARE(namedChild<QTabWidget>(s.w, "pg1")->tabText(index), QString::fromUtf8(caption));
            QVERIFY(!namedChild<QTabWidget>(s.w, "pg1")->isTabVisible(index));
        }
        // The operators' names, as the new receipt fills them, in both teacher lists.
        for (QComboBox* c :
             {namedChild<QComboBox>(s.issue, "ComboBox8"), namedChild<QComboBox>(s.issue, "ComboBox9")}) {
            // Exactly one entry in each teacher list, capped at 30 visible rows.
            QCOMPARE(c->count(), 1);
            QCOMPARE(c->itemText(0), QString("系统管理员"));
            QCOMPARE(c->maxVisibleItems(), 30);
        }
        QVERIFY(namedChild<QFrame>(s.issue, "Panel1")->isAncestorOf(namedChild<QLineEdit>(s.issue, "ek7")));
        QCOMPARE(namedChild<QGroupBox>(s.query, "GroupBox6")->title(), QString("查询条件"));
        QVERIFY(namedChild<QGroupBox>(s.query, "GroupBox6")
                    ->isAncestorOf(namedChild<QPushButton>(s.query, "BitBtn47")));
        QCOMPARE(namedChild<PanelStatusBar>(s.query, "ssb1")->panelText(0), QString("记录数："));

        // Both grids show the same eleven columns in the same order. zs is stored but is not a
        // column.
        const QString fields = "dwmc bzrxm pxsxm drq bh1 bh2 bh3 bh4 bh5 bh6 bh7";
        const QString titles = "学生姓名 班主任 培训师 发放日期 卡号1 卡号2 卡号3 卡号4 卡号5 卡号6 卡号7";
        for (DbGrid* g : {namedChild<DbGrid>(s.issue, "DBGrid7"), namedChild<DbGrid>(s.query, "DBGrid8")}) {
            QStringList shownFields, shownTitles;
            for (const GridColumn& c : g->columns()) {
                shownFields << c.field;
                shownTitles << c.title;
            }
            QCOMPARE(shownFields.join(' '), fields);
            QCOMPARE(shownTitles.join(' '), titles);
            QVERIFY(!g->hasRowNumbers());
        }
        // The issue grid reads qtk and the query grid reads qfkcx, which is why reset closes both.
        QCOMPARE(namedChild<DbGrid>(s.issue, "DBGrid7")->query(), dbhouse->qtk);
        QCOMPARE(namedChild<DbGrid>(s.query, "DBGrid8")->query(), dbhouse->qfkcx);
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Each row names a control and the caption expected of it when it is a push button. Edits
        // and combos have an empty caption and are only checked to exist on a card page.
        const char* const rows[][2] = {
            {"BitBtn42", ">>>"},  {"BitBtn40", "保存"}, {"BitBtn41", "删除"}, {"BitBtn48", "重填"},
            {"BitBtn43", ">>>"},  {"BitBtn44", ">>>"},  {"BitBtn45", "查询"}, {"BitBtn46", "导出Exce"},
            {"BitBtn47", "打印"}, {"Edit82", ""},       {"Edit84", ""},       {"ek1", ""},
            {"ek7", ""},          {"Edit85", ""},       {"Edit86", ""},       {"Edit87", ""},
            {"Edit88", ""},       {"ComboBox8", ""},    {"ComboBox9", ""},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString(r[0]) << QString::fromUtf8(r[1]);
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Session& s = *m_session;
        auto* w = s.control<QWidget>(name);
        QVERIFY(w);
        // The control must sit on one of the two card pages, not elsewhere in the window.
        QVERIFY(s.issue->isAncestorOf(w) || s.query->isAncestorOf(w));
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(b->text(), caption);
            // Enter in a field never presses a button the page does not name.
            QVERIFY(!b->autoDefault());
        }
    }

    void switchingToTheIssuePageListsTodaysIssues() {
        Session& s = *m_session;
        store(s.env, {"张三", today(), cards({"A1"})});
        store(s.env, {"李四", "2024-03-01", cards({"A2"})});
        store(s.env, {"王五", today(), cards({"A3"})});
        // Edit84 is set to another day first, so the check sees the switch overwrite it with
        // today. Only the two issues dated today are listed, in the order they were stored.
        namedChild<QLineEdit>(s.issue, "Edit84")->setText("2024-03-01");
        s.open("TabSheet7");
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit84")->text(), today());
        QCOMPARE(PageSession::column(namedChild<DbGrid>(s.issue, "DBGrid7"), "dwmc"),
                 (QStringList{"张三", "王五"}));
    }

    void enterMovesOn_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The order Return walks on the issue page. Each stop's successor in this array is where
        // focus must land, and the walk ends on the save button.
        const char* const road[] = {"ComboBox8", "ComboBox9", "Edit84", "ek1", "ek2",     "ek3",
                                    "ek4",       "ek5",       "ek6",    "ek7", "BitBtn40"};
        // i + 1 < size gives one row per step: ten rows for eleven stops.
        for (int i = 0; i + 1 < int(std::size(road)); ++i)
            QTest::newRow(road[i]) << QString(road[i]) << QString(road[i + 1]);
    }
    void enterMovesOn() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Session& s = *m_session;
        s.open("TabSheet7");
        auto* start = s.control<QWidget>(from);
        start->setFocus();
        // The key goes to the widget that actually has focus, which for an editable combo box is
        // its inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focusedName(), to);
        // Moving on writes nothing.
        QCOMPARE(s.env.count("x_tkk"), 0);
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    void enterInTheStudentNamePicksAStudent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("choose"); // row to choose; -1: cancel
        QTest::addColumn<int>("rows");   // rows the picker shows; 0: no picker at all
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("focus");
        // Against the three students inserted below, the typed text matches the start of a name or
        // a pyzjh code. A text that matches nothing opens no picker, keeps the text and still
        // moves on to ComboBox8.
        QTest::newRow("no match") << "赵" << -1 << 0 << "赵"
                                  << "ComboBox8";
        QTest::newRow("by name") << "张" << 1 << 2 << "张三丰"
                                 << "ComboBox8";
        QTest::newRow("by initials") << "ls" << 0 << 1 << "李四"
                                     << "ComboBox8";
        // After a cancel the typed text stays and the focus is not checked.
        QTest::newRow("cancelled") << "张" << -1 << 2 << "张"
                                   << "";
    }
    void enterInTheStudentNamePicksAStudent() {
        QFETCH(QString, typed);
        QFETCH(int, choose);
        QFETCH(int, rows);
        QFETCH(QString, name);
        QFETCH(QString, focus);
        Session& s = *m_session;
        // One code, ls, matches a single student by initials. Typing the first character of a name
        // matches both students who share it.
        s.env.exec("insert into x_dwmcb(dwmc,pyzjh) values ('张三','zs'),('张三丰','zsf'),('李四','ls')");
        s.open("TabSheet7");
        namedChild<QLineEdit>(s.issue, "Edit82")->setText(typed);
        int shown = 0;
        if (rows > 0)
            s.env.ui.dialogs.enqueue([&shown, choose](QDialog* d) {
                auto* picker = static_cast<PickerDialog*>(d);
                shown = namedChild<DbGrid>(picker, "DBGrid1")->model()->rowCount();
                if (choose < 0) return PickerDialog::No;
                namedChild<DbGrid>(picker, "DBGrid1")
                    ->setCurrentIndex(namedChild<DbGrid>(picker, "DBGrid1")->model()->index(choose, 0));
                // Clicking BitBtn2 with a row current lets the dialog set its own result, which
                // the script then returns.
                namedChild<QPushButton>(picker, "BitBtn2")->click();
                return picker->result();
            });
        namedChild<QLineEdit>(s.issue, "Edit82")->setFocus();
        QTest::keyClick(namedChild<QLineEdit>(s.issue, "Edit82"), Qt::Key_Return);
        QCOMPARE(shown, rows);
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit82")->text(), name);
        if (!focus.isEmpty()) QCOMPARE(focusedName(), focus);
        // After the Return, whatever the outcome, the picker's query qdcdw is closed.
        QVERIFY(!dbhouse->qdcdw->active());
    }

    void saveCountsTheFilledCards_data() {
        QTest::addColumn<QStringList>("typed"); // ek1 .. ek7
        QTest::addColumn<int>("zs");
        // zs counts the filled fields, not the position of the last one: cards 1, 3 and 7 give 3.
        QTest::newRow("1, 3 and 7") << cards({"K001", "", "K003", "", "", "", "K007"}) << 3;
        QTest::newRow("none") << cards({}) << 0;
        QTest::newRow("all seven") << cards({"1", "2", "3", "4", "5", "6", "7"}) << 7;
    }
    void saveCountsTheFilledCards() {
        QFETCH(QStringList, typed);
        QFETCH(int, zs);
        Session& s = *m_session;
        s.open("TabSheet7");
        namedChild<QLineEdit>(s.issue, "Edit82")->setText("张三");
        namedChild<QComboBox>(s.issue, "ComboBox8")->setEditText("王老师");
        namedChild<QComboBox>(s.issue, "ComboBox9")->setEditText("李老师");
        // A day typed without leading zeros is stored as a day.
        namedChild<QLineEdit>(s.issue, "Edit84")->setText("2024-3-5");
        for (int k = 0; k < 7; ++k)
            namedChild<QLineEdit>(s.issue, QStringLiteral("ek%1").arg(k + 1))->setText(typed[k]);
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn40"));

        QCOMPARE(s.env.count("x_tkk"), 1);
        QStringList stored;
        for (const char* column :
             {"dwmc", "bzrxm", "pxsxm", "drq", "bh1", "bh2", "bh3", "bh4", "bh5", "bh6", "bh7"})
            stored << s.env.scalar(QString("select %1 from x_tkk").arg(column)).toString();
        // The date comes back zero-padded, and the typed cards, empty ones included, land
        // unchanged in bh1..bh7.
        QCOMPARE(stored, QStringList({"张三", "王老师", "李老师", "2024-03-05"}) + typed);
        QCOMPARE(s.env.scalar("select zs from x_tkk").toInt(), zs);
        // A valid save raises no message at all.
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    void afterASaveTheGridShowsTodaysIssues() {
        Session& s = *m_session;
        // An issue dated today is stored first, so the grid has a row of today to show after the
        // save.
        store(s.env, {"李四", today(), cards({"T1"})});
        s.open("TabSheet7");
        namedChild<QLineEdit>(s.issue, "Edit82")->setText("张三");
        namedChild<QComboBox>(s.issue, "ComboBox8")->setEditText("王老师");
        namedChild<QComboBox>(s.issue, "ComboBox9")->setEditText("李老师");
        namedChild<QLineEdit>(s.issue, "Edit84")->setText("2024-03-05");
        namedChild<QLineEdit>(s.issue, "ek1")->setText("A1");
        namedChild<QLineEdit>(s.issue, "ek7")->setText("A7");
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn40"));

        // The saved issue of another day is not among them.
        QCOMPARE(PageSession::column(namedChild<DbGrid>(s.issue, "DBGrid7"), "dwmc"), QStringList{"李四"});
        // After a save the date goes back to today, the seven card fields are cleared and focus
        // lands on ek1.
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit84")->text(), today());
        for (QLineEdit* e : cardFields(s.issue))
            QCOMPARE(e->text(), QString());
        QCOMPARE(focusedName(), QString("ek1"));
        // The student and the teachers stay for the next issue of the day.
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit82")->text(), QString("张三"));
        QCOMPARE(namedChild<QComboBox>(s.issue, "ComboBox8")->currentText(), QString("王老师"));
        QCOMPARE(namedChild<QComboBox>(s.issue, "ComboBox9")->currentText(), QString("李老师"));

        // This second save is dated today, because the first one reset Edit84. It is therefore
        // listed after the stored issue, with ek1 now empty and only A2 in bh2.
        namedChild<QLineEdit>(s.issue, "ek2")->setText("A2");
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn40"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(s.issue, "DBGrid7"), "dwmc"),
                 (QStringList{"李四", "张三"}));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(s.issue, "DBGrid7"), "bh2"), (QStringList{"", "A2"}));
    }

    void saveRefuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Each row leaves out one requirement. kind is "message" for a missing field and "error"
        // for a date that does not exist, such as 30 February.
        QTest::newRow("no student") << ""
                                    << "2024-03-05"
                                    << "message"
                                    << "学生姓名不能为空！";
        QTest::newRow("no date") << "张三"
                                 << ""
                                 << "message"
                                 << "日期不能为空！";
        QTest::newRow("not a date") << "张三"
                                    << "2024-02-30"
                                    << "error"
                                    << "'2024-02-30' 不是有效的日期，日期请按 yyyy-MM-dd 填写";
    }
    void saveRefuses() {
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Session& s = *m_session;
        s.open("TabSheet7");
        namedChild<QLineEdit>(s.issue, "Edit82")->setText(name);
        namedChild<QLineEdit>(s.issue, "Edit84")->setText(date);
        namedChild<QLineEdit>(s.issue, "ek1")->setText("A1");
        // The save must store nothing and show exactly one message, of the given kind and with the
        // given text.
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn40"));
        QCOMPARE(s.env.count("x_tkk"), 0);
        QCOMPARE(s.env.ui.shown.size(), 1);
        QCOMPARE(s.env.ui.shown[0].kind, kind);
        QCOMPARE(s.env.ui.shown[0].text, message);
        // What was typed stays for a correction.
        QCOMPARE(namedChild<QLineEdit>(s.issue, "ek1")->text(), QString("A1"));
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit84")->text(), date);
    }

    void deleteAsksThenDeletesTheCurrentIssue() {
        Session& s = *m_session;
        s.open("TabSheet7");
        // Nothing listed: no question.
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn41"));
        QVERIFY(s.env.ui.shown.isEmpty());

        for (const char* name : {"甲", "乙", "丙"})
            store(s.env, {QString::fromUtf8(name), today(), cards({"A1"})});
        // Switching away and back lists today's issues again, so the three rows just stored appear
        // in the grid.
        s.open("TabSheet8");
        s.open("TabSheet7");
        // Row 1 is the middle issue, the one removed once the answer is yes.
        PageSession::clickRow(namedChild<DbGrid>(s.issue, "DBGrid7"), 1);

        // answers is used in order. This no keeps all three rows, yet the question is still asked
        // once.
        s.env.ui.answers.enqueue(false);
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn41"));
        QCOMPARE(s.env.count("x_tkk"), 3);
        QCOMPARE(s.env.ui.shown.size(), 1);
        QCOMPARE(s.env.ui.shown[0].kind, QString("ask"));
        QCOMPARE(s.env.ui.shown[0].text, QString("您确定要删除此条选中的记录吗？"));
        QCOMPARE(s.env.ui.shown[0].title, QString("询问"));

        // shown keeps the first question, so only the count in x_tkk and the grid tell this yes
        // apart from the no.
        s.env.ui.answers.enqueue(true);
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn41"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(s.issue, "DBGrid7"), "dwmc"),
                 (QStringList{"甲", "丙"}));
        QCOMPARE(s.env.count("x_tkk"), 2);
    }

    void refillClearsTheCardsAndTakesToday() {
        Session& s = *m_session;
        s.open("TabSheet7");
        namedChild<QLineEdit>(s.issue, "Edit82")->setText("张三");
        namedChild<QLineEdit>(s.issue, "Edit84")->setText("2024-03-05");
        // Every card field is filled so the refill has something to clear in each one.
        for (QLineEdit* e : cardFields(s.issue))
            e->setText("X");
        PageSession::press(namedChild<QPushButton>(s.issue, "BitBtn48"));
        for (QLineEdit* e : cardFields(s.issue))
            QCOMPARE(e->text(), QString());
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit84")->text(), today());
        QCOMPARE(namedChild<QLineEdit>(s.issue, "Edit82")->text(), QString("张三"));
    }

    void queryFilters_data() {
        QTest::addColumn<QStringList>("filters"); // Edit85, Edit86, Edit87, Edit88
        QTest::addColumn<QStringList>("expected");
        // The name filter matches from the start of a name, so a character found only inside a
        // name matches nothing.
        QTest::newRow("all") << QStringList{"", "", "", ""} << QStringList{"张三", "张三丰", "李四", "王五"};
        QTest::newRow("name begins with") << QStringList{"张", "", "", ""} << QStringList{"张三", "张三丰"};
        QTest::newRow("name inside") << QStringList{"三", "", "", ""} << QStringList{};
        // The card filter matches a prefix in any of bh1..bh7. A10 finds A100 in bh1 and A101 in
        // bh2, and B2 finds B200 in bh5 and B201 in bh3.
        QTest::newRow("card 1 or 2") << QStringList{"", "A10", "", ""} << QStringList{"张三", "张三丰"};
        QTest::newRow("card 3 or 5") << QStringList{"", "B2", "", ""} << QStringList{"张三", "王五"};
        // The card filter ignores case: c3 finds C300. A text that appears only inside a card,
        // such as 100, matches nothing.
        QTest::newRow("card 7, any case") << QStringList{"", "c3", "", ""} << QStringList{"李四"};
        QTest::newRow("card inside") << QStringList{"", "100", "", ""} << QStringList{};
        // The dates are inclusive bounds. A from date of 2024-03-05 keeps the issue of that day,
        // and an unpadded to date of 2024-3-5 keeps it too.
        QTest::newRow("from") << QStringList{"", "", "2024-03-05", ""}
                              << QStringList{"张三丰", "李四", "王五"};
        QTest::newRow("to") << QStringList{"", "", "", "2024-3-5"} << QStringList{"张三", "张三丰"};
        // Filters combine. Prefix B within March leaves only the issue whose B200 is dated
        // 2024-03-01, because the B201 issue falls in April.
        QTest::newRow("range and card")
            << QStringList{"", "B", "2024-03-01", "2024-03-31"} << QStringList{"张三"};
        QTest::newRow("name and card") << QStringList{"张", "A101", "", ""} << QStringList{"张三丰"};
        // A quote in the card text is matched literally: no rows come back and all four stored
        // rows remain.
        QTest::newRow("quote in the card") << QStringList{"", "' or 1=1 --", "", ""} << QStringList{};
    }
    void queryFilters() {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, expected);
        Session& s = *m_session;
        storeFour(s.env);
        QLineEdit* const fields[] = {
            namedChild<QLineEdit>(s.query, "Edit85"), namedChild<QLineEdit>(s.query, "Edit86"),
            namedChild<QLineEdit>(s.query, "Edit87"), namedChild<QLineEdit>(s.query, "Edit88")};
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(filters[i]);
        // The second panel of ssb1 holds the row count as a plain number, next to the fixed label
        // checked in pagesKeepHiddenTabs.
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn45"));
        QCOMPARE(PageSession::column(namedChild<DbGrid>(s.query, "DBGrid8"), "dwmc"), expected);
        QCOMPARE(namedChild<PanelStatusBar>(s.query, "ssb1")->panelText(1), QString::number(expected.size()));
        QVERIFY(s.env.ui.shown.isEmpty());
        // A query never changes the stored rows.
        QCOMPARE(s.env.count("x_tkk"), 4);
    }

    void queryWithADayThatDoesNotReadListsNothing() {
        Session& s = *m_session;
        storeFour(s.env);
        // The grid is filled first, so the zero rows afterwards show that the bad date closed
        // qfkcx rather than leaving the old result in place.
        s.listAll();
        QCOMPARE(namedChild<DbGrid>(s.query, "DBGrid8")->model()->rowCount(), 4);
        // Month 13 does not read as a date. The error quotes the text exactly as typed.
        namedChild<QLineEdit>(s.query, "Edit88")->setText("2024-13-01");
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn45"));
        QCOMPARE(s.env.ui.errors(), QStringList{"'2024-13-01' 不是有效的日期，日期请按 yyyy-MM-dd 填写"});
        QVERIFY(!dbhouse->qfkcx->active());
        QCOMPARE(namedChild<DbGrid>(s.query, "DBGrid8")->model()->rowCount(), 0);
    }

    void dateButtons_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<bool>("shownAfter");
        // The picker buttons show only while their date field or the button itself has focus.
        // confirm decides whether the date dialog is accepted, focusAfter is where focus must land
        // afterwards (empty means unchecked), and shownAfter is whether the button is still
        // visible.
        QTest::newRow("first day, picked") << "Edit87"
                                           << "BitBtn43" << true << "Edit88" << false;
        QTest::newRow("first day, cancelled") << "Edit87"
                                              << "BitBtn43" << false << "Edit88" << false;
        QTest::newRow("last day, picked") << "Edit88"
                                          << "BitBtn44" << true << "" << true;
    }
    void dateButtons() {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        QFETCH(QString, focusAfter);
        QFETCH(bool, shownAfter);
        Session& s = *m_session;
        // Switched directly on the tab widget. Focus starts on Edit85, away from the field under
        // test, so the button begins hidden.
        namedChild<QTabWidget>(s.w, "pg1")->setCurrentWidget(s.query);
        namedChild<QLineEdit>(s.query, "Edit85")->setFocus();
        auto* edit = s.control<QLineEdit>(field);
        auto* b = s.control<QPushButton>(button);
        QVERIFY(b->isHidden());
        edit->setFocus();
        QVERIFY(!b->isHidden());
        namedChild<QLineEdit>(s.query, "Edit85")->setFocus();
        QVERIFY(b->isHidden());

        edit->setText("2020-01-01");
        edit->setFocus();
        // Focus passes from the field to its button, which must stay visible so it can be clicked.
        b->setFocus();
        QVERIFY(!b->isHidden());
        s.env.ui.dialogs.enqueue([confirm](QDialog* d) {
            // The script sets the leap day 2024-02-29 and then accepts or rejects. Only an
            // accepted pick reaches the field, in yyyy-MM-dd form.
            static_cast<TBrDateForm*>(d)->setDate(QDate(2024, 2, 29));
            return confirm ? QDialog::Accepted : QDialog::Rejected;
        });
        b->click();
        QCOMPARE(edit->text(), QString(confirm ? "2024-02-29" : "2020-01-01"));
        QCOMPARE(!b->isHidden(), shownAfter);
        if (!focusAfter.isEmpty()) QCOMPARE(focusedName(), focusAfter);
    }

    void exportWritesTheListedIssues() {
        Session& s = *m_session;
        // Nothing listed: no file dialog.
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn46"));
        // With qfkcx closed, the press asks for no file name and opens nothing.
        QVERIFY(s.env.ui.unexpected.isEmpty());
        QVERIFY(s.env.ui.openedFiles.isEmpty());

        store(s.env, {"张三", "2024-03-01", cards({"A1", "A2", "A3", "A4", "A5", "A6", "A7"})});
        // The second issue has its own pair of teachers and gaps among its cards, which must stay
        // as empty cells.
        store(s.env, {"李四", "2024-03-02", cards({"B1", "", "B3"}), "赵老师", "钱老师"});
        s.listAll();
        const QString path = s.env.path("cards.xls");
        // The answer to the save dialog is queued before the press that asks for it.
        s.env.ui.fileNames.enqueue(path);
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn46"));
        QCOMPARE(s.env.ui.openedFiles, QStringList{path});

        const Workbook book = readWorkbook(path);
        QVERIFY(book.opened);
        // A header row plus the two issues, in the grid's eleven columns, without zs.
        QCOMPARE(int(book.rows), 3);
        QCOMPARE(int(book.columns), 11);
        const QStringList expected[] = {
            {"学生姓名", "班主任", "培训师", "发放日期", "卡号1", "卡号2", "卡号3", "卡号4", "卡号5", "卡号6",
             "卡号7"},
            {"张三", "王老师", "李老师", "2024-03-01", "A1", "A2", "A3", "A4", "A5", "A6", "A7"},
            {"李四", "赵老师", "钱老师", "2024-03-02", "B1", "", "B3", "", "", "", ""}};
        for (int r = 0; r < 3; ++r) {
            QStringList row;
            for (int c = 0; c < 11; ++c)
                row << book.at(r, c);
            QCOMPARE(row, expected[r]);
        }
    }

    void cardListGroupsByStudent() {
        Session& s = *m_session;
        // The issues are stored interleaved, each of the two students having issues on two days,
        // so the list must group them by student.
        store(s.env, {"李四", "2024-03-02", cards({"L1"}), "赵老师", "钱老师"});
        store(s.env, {"张三", "2024-03-01", cards({"Z1", "Z2", "Z3"})});
        store(s.env,
              {"李四", "2024-03-03", cards({"L2", "L3", "L4", "L5", "L6", "L7", "L8"}), "赵老师", "钱老师"});
        store(s.env, {"张三", "2024-03-04", cards({"", "Z4", "", "Z5"})});
        s.listAll();
        // The current row of qfkcx is noted so the case can check that printing leaves it where it
        // was.
        const int current = dbhouse->qfkcx->currentRow();

        // The receipt the entry page previewed last is not saved by this preview's Print.
        previewReceipt(s);
        QList<DrawnText> drawn;
        // Inside the preview, the script records what the report draws, exports to list.pdf
        // through the preview's own button and then prints into printed.pdf. Each file name and
        // print dialog is queued just before the action that asks for it.
        s.env.ui.dialogs.enqueue(inPreview([&](ReportPreview* preview) {
            drawn = drawnTexts(preview->report());
            s.env.ui.fileNames.enqueue(s.env.path("list.pdf"));
            preview->findChild<QPushButton*>("btnExport")->click();
            s.env.ui.printDialogs.enqueue(printToPdf(s.env.path("printed.pdf")));
            preview->PreviewPrint();
        }));
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn47"));
        QVERIFY(s.env.ui.shown.isEmpty());

        // One heading, then for each student a header taken from that student's earliest issue,
        // every card in order with the blanks skipped, and a subtotal. The first student has 3 + 2
        // = 5 cards, the second 1 + 7 = 8, and the total is 13.
        const QStringList expected =
            QString("卡发放明细表 "
                    "学生姓名:张三 班主任:王老师 培训师:李老师 发放日期:2024-03-01 卡号如下： "
                    "Z1 Z2 Z3 Z4 Z5 卡张数小计：5 "
                    "学生姓名:李四 班主任:赵老师 培训师:钱老师 发放日期:2024-03-02 卡号如下： "
                    "L1 L2 L3 L4 L5 L6 L7 L8 卡张数小计：8 "
                    "卡张数总计：13")
                .split(' ');
        QCOMPARE(textsOf(drawn), expected);
        // A card keeps its column: the fourth card of an issue stands under the fourth of another.
        const auto left = [&drawn](const QString& text) {
            // Returns -1 when the text was never drawn, which fails the comparison unless both
            // texts are missing.
            for (const DrawnText& d : drawn)
                if (d.text == text) return d.rect.left();
            return -1.0;
        };
        // Z5 and L5 each stand fifth in their student's run of cards, so equal left edges show
        // that cards keep fixed columns by position.
        QCOMPARE(left("Z5"), left("L5"));

        // The paper gets the same: the exported file and the printed one.
        for (const char* file : {"list.pdf", "printed.pdf"}) {
            // Both files carry the subtotals, the total and the second student's header, so the
            // export and the print lay out the same list.
            const QString text = pdfText(s.env.path(file));
            QVERIFY2(text.contains("卡张数小计：5") && text.contains("卡张数小计：8"), qPrintable(text));
            QVERIFY(text.contains("卡张数总计：13"));
            QVERIFY(text.contains("学生姓名:李四"));
        }
        // Neither the export nor the print from this preview wrote a receipt into x_djb.
        QCOMPARE(s.env.count("x_djb"), 0);
        // The grid keeps its row.
        QCOMPARE(dbhouse->qfkcx->currentRow(), current);
    }

    // However the card list's preview ends, the receipt's preview afterwards saves on Print.
    void receiptPreviewSavesAfterTheCardList_data() {
        QTest::addColumn<bool>("error"); // the preview ends by an error rather than closing
        QTest::newRow("closed") << false;
        QTest::newRow("error") << true;
    }
    void receiptPreviewSavesAfterTheCardList() {
        QFETCH(bool, error);
        Session& s = *m_session;
        store(s.env, {"张三", "2024-03-01", cards({"Z1"})});
        s.listAll();
        // In the error case the script throws, so the preview ends by an exception that the page
        // reports as an error message.
        s.env.ui.dialogs.enqueue([error](QDialog*) -> int {
            if (error) throw DatabaseError("disk full");
            return QDialog::Rejected;
        });
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn47"));
        QCOMPARE(s.env.ui.errors(), error ? QStringList{"disk full"} : QStringList{});

        s.env.ui.clear();
        previewReceipt(s, s.env.path("receipt.pdf"));
        // The receipt preview afterwards still prints to the file and saves exactly one x_djb row
        // for the student typed in previewReceipt.
        QVERIFY(QFile::exists(s.env.path("receipt.pdf")));
        QCOMPARE(s.env.count("x_djb", "dwmc='赵六'"), 1);
    }

    void printWithNothingListedShowsNothing() {
        Session& s = *m_session;
        // Pressed once with no query open and again after a filter that matches nothing. Neither
        // press opens a preview or shows a message.
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn47"));
        store(s.env, {"张三", "2024-03-01", cards({"Z1"})});
        namedChild<QLineEdit>(s.query, "Edit85")->setText("李");
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn45"));
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn47"));
        QVERIFY(s.env.ui.shown.isEmpty());
    }

    void longListRunsOnOverPages() {
        Session& s = *m_session;
        // The first student's issues end near the foot of the first page: the next student's
        // heading starts a new page rather than stand there without its cards.
        for (int i = 0; i < 28; ++i)
            store(s.env, {"张三", "2024-03-01", cards({qPrintable(QString("A%1").arg(i))})});
        // Each of the second student's issues has two cards, so 40 issues give 80 cards and the
        // total is 28 + 80 = 108.
        for (int i = 0; i < 40; ++i)
            store(s.env, {"李四", "2024-03-02", cards({qPrintable(QString("B%1").arg(i)), "X"})});
        s.listAll();
        QList<DrawnText> drawn;
        int pages = 0;
        s.env.ui.dialogs.enqueue(inPreview([&](ReportPreview* preview) {
            drawn = drawnTexts(preview->report());
            // pageCount is read inside the preview, while it is still open.
            pages = preview->pageCount();
            s.env.ui.fileNames.enqueue(s.env.path("long.pdf"));
            preview->findChild<QPushButton*>("btnExport")->click();
        }));
        PageSession::press(namedChild<QPushButton>(s.query, "BitBtn47"));

        // The rows are sized to need at least three pages, which the per-page checks then walk.
        QVERIFY(pages >= 3);
        for (int p = 0; p < pages; ++p)
            QCOMPARE(textsOf(drawn, p).value(0), QString("卡发放明细表"));
        // Nothing runs into the bottom margin of the B5 page.
        for (const DrawnText& d : drawn)
            QVERIFY2(d.rect.bottom() <= 250 - 5 + 1e-6, qPrintable(d.text));

        const QStringList second = textsOf(drawn, 1);
        // Page one holds only the first student, ending in that student's single subtotal.
        QVERIFY(!textsOf(drawn, 0).contains("学生姓名:李四"));
        QCOMPARE(textsOf(drawn, 0).filter("卡张数小计").size(), 1);
        // Item 0 of page two is the heading. The next six are the second student's header, with
        // the default teachers, and the first card.
        QCOMPARE(second.mid(1, 6), (QStringList{"学生姓名:李四", "班主任:王老师", "培训师:李老师",
                                                "发放日期:2024-03-02", "卡号如下：", "B0"}));
        const QStringList last = textsOf(drawn, pages - 1);
        // The last page ends with the second student's subtotal of 80 and the total of 108.
        QCOMPARE(last.mid(last.size() - 2), (QStringList{"卡张数小计：80", "卡张数总计：108"}));
        // The file gets every page as laid out, not the first page over and over.
        const QString text = pdfText(s.env.path("long.pdf"));
        // The exported file holds one heading per laid-out page, and cards from the start and the
        // end of the list.
        QCOMPARE(text.count("卡发放明细表"), pages);
        for (const char* card : {"A0", "B0", "B39"})
            QVERIFY2(text.contains(card), card);
        QVERIFY(text.contains("卡张数总计：108"));
    }
};

FEEBOOK_TEST_MAIN(TestCards)
#include "tst_cards.moc"
