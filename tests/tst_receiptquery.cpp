/*
 * Drives the receipt query page of a running main window against a test database. Each case stores
 * receipt headers (x_djb), their line rows (x_djmxb) and payments (x_hkb), then sets the page's
 * filter fields, radio buttons and the Memo2 permission lines. It then presses buttons, triggers
 * menu actions or calls the page's click handlers through press(). Results are read back from the
 * grid's model, the three total labels, the scripted UI's recorded messages and cursors, and
 * direct SQL counts. beforeCase empties the tables, resets the filters and closes the list query,
 * so every case starts from the same state; backClosesTheProgram must run last.
 */
#include "Biff2.h"
#include "EntryPageFixture.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "widgets/DbGrid.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"
#include "widgets/TBrDateForm.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// A header with its one line row, both carrying the same audit flag. The stored unpaid amount
// wfkje is deliberately wrong: the unpaid total is the receivable less the received.
struct Stored {
    QString number, date, student, grade, className;
    // receivable goes to hjje and received to sskje; the expected totals in filters_data are sums
    // of these two fields, with unpaid taken as their difference.
    double receivable, received;
    QString flag;
};

// Writes one header and one line row, both with item 钢琴 and the same flag, so an audit can be
// checked on x_djb and x_djmxb alike; every header gets wfkje 9999 whatever its amounts.
void store(TestEnv& env, const Stored& r) {
    env.exec("insert into x_djb(djh,drq,dwmc,njmc,bjmc,hjje,sskje,wfkje,shf,gg1) "
             "values(?,?,?,?,?,?,?,9999,?,'钢琴')",
             {r.number, r.date, r.student, r.grade, r.className, r.receivable, r.received, r.flag});
    // The line row carries no amounts; only djh, date, name, item and flag tie it to its header.
    env.exec("insert into x_djmxb(djh,djrq,dwmc,gg,shf) values(?,?,?,'钢琴',?)",
             {r.number, r.date, r.student, r.flag});
}

// Five receipts, stored out of number order.
void storeFive(TestEnv& env) {
    // Stored first although its number sorts last, and on the same day as 20240310001, so a list
    // in number order differs from insert order. Its empty flag keeps it out of both the 未审核 and
    // 已审核 lists.
    store(env, {"20240310002", "2024-03-10", "赵明", "二年级", "1班", 400.5, 100.25, ""});
    store(env, {"20240301001", "2024-03-01", "王小明", "一年级", "1班", 100, 100, "否"});
    store(env, {"20240305001", "2024-03-05", "李明华", "二年级", "2班", 200, 150, "是"});
    store(env, {"20240310001", "2024-03-10", "张三", "一年级", "2班", 300, 0, "否"});
    // The only 2023 receipt, so a 2024 number prefix drops exactly this row with its 50 receivable
    // and 50 received.
    store(env, {"20230101001", "2023-01-01", "王五", "一年级", "1班", 50, 50, "否"});
}

// Numbers of the three rows storeAuditRows writes, in the order of their flags; audit_data indexes
// its flag lists in this order.
const QStringList AuditRows = {"20240401001", "20240401002", "20240401003"};

// Unaudited, audited and a row whose flag is empty.
void storeAuditRows(TestEnv& env) {
    // Flags in the same order as AuditRows: 否, 是 and empty, so each audit action meets one row of
    // each kind.
    const QString flags[] = {"否", "是", ""};
    for (int i = 0; i < 3; ++i)
        store(env,
              {AuditRows[i], "2024-04-01", "学生" + QString::number(i), "一年级", "1班", 100, 0, flags[i]});
}
} // namespace

class TestReceiptQuery : public TestCases {
    Q_OBJECT
    EntryPageFixture f;
    // Set once in initTestCase from the fixture's window and used by every helper; null until
    // then.
    ReceiptQueryPage* q = nullptr;

    // The receipt numbers the grid shows, in order.
    QStringList listed() const {
        QStringList out;
        // Column 2 of the grid's model is djh, after the row-number column and shf, so this reads
        // the receipt numbers row by row.
        const QAbstractItemModel* m = namedChild<DbGrid>(q, "DBGrid1")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString();
        return out;
    }
    // Reads djh from the grid's current row; with no current row the index is invalid and the text
    // comes back empty.
    QString currentNumber() const {
        return namedChild<DbGrid>(q, "DBGrid1")
            ->model()
            ->index(namedChild<DbGrid>(q, "DBGrid1")->currentIndex().row(), 2)
            .data()
            .toString();
    }
    // Panels 1, 3 and 5 hold the receivable, received and unpaid totals; the even panels are their
    // captions, checked in gridAndPanels.
    QStringList figures() const {
        return {namedChild<QLabel>(q, "sb1Panel1")->text(), namedChild<QLabel>(q, "sb1Panel3")->text(),
                namedChild<QLabel>(q, "sb1Panel5")->text()};
    }
    // Reads shf of one receipt from the named table; the table name is joined into the SQL text,
    // so only x_djb and x_djmxb are passed in.
    QString flag(const QString& table, const QString& number) const {
        return f.env->scalar("select shf from " + table + " where djh=?", {number}).toString();
    }
    // Empties the four text filters and both combo texts and returns the audit choice to rbbb1, so
    // a query lists every stored receipt unless a case sets a filter; this also drops the date
    // range the start put in Edit49 and Edit50.
    void clearFilters() {
        for (QLineEdit* e : {namedChild<QLineEdit>(q, "Edit47"), namedChild<QLineEdit>(q, "Edit48"),
                             namedChild<QLineEdit>(q, "Edit49"), namedChild<QLineEdit>(q, "Edit50")})
            e->clear();
        namedChild<QComboBox>(q, "ComboBox19")->setEditText(QString());
        namedChild<QComboBox>(q, "ComboBox20")->setEditText(QString());
        namedChild<QRadioButton>(q, "rbbb1")->setChecked(true);
    }
    // Runs the action the way the application runs a user's action; the cases treat false as the
    // action ending in an error or abort and true as a normal end.
    bool press(const std::function<void()>& action) { return FeebookApplication::guarded(action); }
    // A user's switch to the page, which runs its query.
    void showPage() {
        // Going through the entry page first makes the switch to q a real change of tab even when
        // q is already current, so the page's query runs each time.
        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(f.page);
        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(q);
    }

private slots:
    // Starts the program once for the whole run; the checks below pin the defaults a fresh page
    // shows and that starting does not open the list query.
    void initTestCase() {
        f.start();
        q = f.w->receiptQueryPage();
        // What the start leaves on the page, before any test changes it.
        QCOMPARE(namedChild<QLineEdit>(q, "Edit47")->text(), QString());
        QCOMPARE(namedChild<QLineEdit>(q, "Edit48")->text(), QString());
        QCOMPARE(namedChild<QLineEdit>(q, "Edit49")->text(),
                 QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
        QCOMPARE(namedChild<QLineEdit>(q, "Edit50")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(namedChild<QRadioButton>(q, "rbbb1")->isChecked());
        QVERIFY(!dbhouse->qdjcx->active());
    }
    void cleanupTestCase() { f.stop(); }

protected:
    // Runs before each case: the three tables are emptied, x_hkb holding the payments, so every
    // stored row belongs to the case itself.
    void beforeCase() override {
        for (const char* table : {"x_djb", "x_djmxb", "x_hkb"})
            f.env->exec(QString("delete from ") + table);
        // Leaves the tab on the entry page so a later showPage or switch to q triggers the page's
        // query.
        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(f.page);
        // Gives the entry page a new receipt before each case, so the fields a reload fills are
        // not left over from an earlier case.
        f.newReceipt();
        clearFilters();
        // With the list query closed, a case sees no rows until it queries or switches to the page
        // itself.
        dbhouse->qdjcx->close();
        // An empty selected key leaves the query on its first row, as the none row of
        // movesToSelectedKey shows.
        q->setSelectedKey({});
        // Audit actions check IsAdministrator; the audit cases switch it off after querying to see
        // the refusal.
        IsAdministrator = true;
        // Memo2 holds the permission lines; 所有 lets the reload, export and audit menus through for
        // cases that don't set their own lines.
        namedChild<QPlainTextEdit>(f.w, "Memo2")->setPlainText("所有\n");
    }

private slots:
    // Each row pairs an object name on the page with the caption its button or label must show;
    // the two >>> buttons open the date dialogs for Edit49 and Edit50.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* const rows[][2] = {
            {"BitBtn12", "查询"},
            {"BitBtn15", "修改或重打印"},
            {"BitBtn13", "导出Excel"},
            {"BitBtn14", "返回"},
            {"BitBtn66", "审核"},
            {"BitBtn67", "审核取消"},
            {"BitBtn17", ">>>"},
            {"BitBtn18", ">>>"},
            {"rbbb1", "所有"},
            {"rbbb2", "未审核"},
            {"rbbb3", "已审核"},
            {"Label38", "提示：审核后的记录不能修改和删除(只有操作员086可以审核)！"},
            {"Label107", "请先点击“查询按钮”"},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString(r[0]) << QString::fromUtf8(r[1]);
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto* w = q->findChild<QWidget*>(name);
        QVERIFY(w);
        // A widget that is neither a button nor a label leaves text empty, so a wrong widget type
        // fails the compare rather than the lookup.
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        QCOMPARE(text, caption);
    }

    void gridAndPanels() {
        for (const char* name : {"Edit47", "Edit48", "Edit49", "Edit50"})
            QVERIFY(q->findChild<QLineEdit*>(name));
        for (const char* name : {"ComboBox19", "ComboBox20"})
            QVERIFY(q->findChild<QComboBox*>(name));
        // Takes the first group box found; the ancestor checks tie both the first text filter and
        // the last radio button to it.
        auto* box = q->findChild<QGroupBox*>();
        QCOMPARE(box->title(), QString("查询条件(不输入查询条件则查询所有记录)"));
        QVERIFY(box->isAncestorOf(namedChild<QLineEdit>(q, "Edit47")) &&
                box->isAncestorOf(namedChild<QRadioButton>(q, "rbbb3")));
        // The date buttons show only with their field.
        QVERIFY(namedChild<QPushButton>(q, "BitBtn17")->isHidden() &&
                namedChild<QPushButton>(q, "BitBtn18")->isHidden());

        QStringList captions;
        for (int i = 0; i < 6; ++i)
            captions << namedChild<QLabel>(q, QStringLiteral("sb1Panel%1").arg(i))->text();
        // Only panels 0, 2 and 4 are compared here; the odd panels hold the figures that depend on
        // the stored rows.
        QCOMPARE(captions.mid(0, 1) + captions.mid(2, 1) + captions.mid(4, 1),
                 QStringList({"总应收金额：", "总实收金额", "总未付款金额"}));

        const QStringList fields =
            QString("- shf djh dwmc jz lxdh qqhm njmc xxmc bjmc xqmc hjje sskje wfkje zbz "
                    "skfs drq gg1 sl1 dj1 zk1 je1 gg2 sl2 dj2 zk2 je2 gg3 sl3 dj3 zk3 je3 "
                    "gg4 sl4 zk4 dj4 je4 gg5 sl5 dj5 zk5 je5 gg6 sl6 dj6 zk6 je6 zdr crkr")
                .split(' ');
        // Titles line up one for one with fields, 49 in all; 序号 heads the row-number column.
        const QStringList titles =
            QString(
                "序号 审核否 单据编号 学生姓名 家长姓名 联系电话 QQ号码 年级 学校名称 班级 学期名称 "
                "合计应收金额 "
                "实收金额 未缴金额 备注 收款方式 日期 名称1 数量1 单价1 优惠金额1 金额1 名称2 数量2 单价2 "
                "优惠金额2 金额2 名称3 数量3 单价3 优惠金额3 金额3 名称4 数量4 优惠金额4 单价4 金额4 名称5 "
                "数量5 单价5 优惠金额5 金额5 名称6 数量6 单价6 优惠金额6 金额6 制单人 收款人")
                .split(' ');
        QStringList shownFields, shownTitles;
        for (const GridColumn& c : namedChild<DbGrid>(q, "DBGrid1")->columns()) {
            // Empty field names become '-' so the columns compare with fields as one string list.
            shownFields << (c.field.isEmpty() ? "-" : c.field);
            shownTitles << c.title;
        }
        QCOMPARE(shownFields, fields);
        QCOMPARE(shownTitles, titles);
        QVERIFY(namedChild<DbGrid>(q, "DBGrid1")->hasRowNumbers());
        // The grid reads dbhouse->qdjcx, which cases open and close to see whether a query ran.
        QCOMPARE(namedChild<DbGrid>(q, "DBGrid1")->query(), dbhouse->qdjcx);
    }

    // Each row sets the six filter texts and a radio button, then names the receipts expected in
    // number order and the three totals as the panels show them.
    void filters_data() {
        QTest::addColumn<QStringList>("texts"); // Edit47, Edit48, Edit49, Edit50, ComboBox19, ComboBox20
        QTest::addColumn<QString>("audit");     // the radio button
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("totals"); // receivable, received, unpaid

        // Sums over all five stored receipts: 1050.5 receivable, 400.25 received and 1050.5 -
        // 400.25 = 650.25 unpaid; the stored 9999s play no part.
        const QStringList all = {"1050.5", "400.25", "650.25"};
        QTest::newRow("none: every receipt in number order")
            << QStringList{"", "", "", "", "", ""} << "rbbb1"
            << QStringList{"20230101001", "20240301001", "20240305001", "20240310001", "20240310002"} << all;
        // 2024 drops only 20230101001 (50 and 50), giving 1000.5, 350.25 and 650.25.
        QTest::newRow("number prefix")
            << QStringList{"2024", "", "", "", "", ""} << "rbbb1"
            << QStringList{"20240301001", "20240305001", "20240310001", "20240310002"}
            << QStringList{"1000.5", "350.25", "650.25"};
        // Only the two 2024-03-10 receipts match: 300 + 400.5 = 700.5 receivable and 0 + 100.25 =
        // 100.25 received.
        QTest::newRow("longer number prefix")
            << QStringList{"202403100", "", "", "", "", ""} << "rbbb1"
            << QStringList{"20240310001", "20240310002"} << QStringList{"700.5", "100.25", "600.25"};
        // 赵明, 王小明 and 李明华 contain 明 somewhere in the name: 400.5 + 100 + 200 = 700.5 and 100.25 +
        // 100 + 150 = 350.25.
        QTest::newRow("any part of the name") << QStringList{"", "明", "", "", "", ""} << "rbbb1"
                                              << QStringList{"20240301001", "20240305001", "20240310002"}
                                              << QStringList{"700.5", "350.25", "350.25"};
        // Both ends count: 03-05 and both 03-10 receipts give 200 + 300 + 400.5 = 900.5 and 150 +
        // 0 + 100.25 = 250.25.
        QTest::newRow("both ends of the range")
            << QStringList{"", "", "2024-03-05", "2024-03-10", "", ""} << "rbbb1"
            << QStringList{"20240305001", "20240310001", "20240310002"}
            << QStringList{"900.5", "250.25", "650.25"};
        // Dates typed without leading zeros still match the stored 2024-03-05, and a range of one
        // day keeps that day.
        QTest::newRow("one day typed without zeros")
            << QStringList{"", "", "2024-3-5", "2024-3-5", "", ""} << "rbbb1" << QStringList{"20240305001"}
            << QStringList{"200", "150", "50"};
        // With Edit50 empty the range has no end, so everything from 2024-03-06 on is listed.
        QTest::newRow("open-ended range")
            << QStringList{"", "", "2024-03-06", "", "", ""} << "rbbb1"
            << QStringList{"20240310001", "20240310002"} << QStringList{"700.5", "100.25", "600.25"};
        // Grade and class come from the combo texts; 一年级 gives 100 + 300 + 50 = 450 and 100 + 0 +
        // 50 = 150.
        QTest::newRow("grade") << QStringList{"", "", "", "", "一年级", ""} << "rbbb1"
                               << QStringList{"20230101001", "20240301001", "20240310001"}
                               << QStringList{"450", "150", "300"};
        QTest::newRow("class") << QStringList{"", "", "", "", "", "2班"} << "rbbb1"
                               << QStringList{"20240305001", "20240310001"}
                               << QStringList{"500", "150", "350"};
        // The radio button narrows the list but not the totals, which still cover all five
        // receipts.
        QTest::newRow("unaudited: the totals still cover all")
            << QStringList{"", "", "", "", "", ""} << "rbbb2"
            << QStringList{"20230101001", "20240301001", "20240310001"} << all;
        QTest::newRow("audited: the totals still cover all")
            << QStringList{"", "", "", "", "", ""} << "rbbb3" << QStringList{"20240305001"} << all;
        // The text filters do shape the totals: 2024, 明 and 二年级 leave 赵明 and 李明华, 400.5 + 200 =
        // 600.5 and 100.25 + 150 = 250.25, while neither is 否, so no row lists.
        QTest::newRow("filters together") << QStringList{"2024", "明", "", "", "二年级", ""} << "rbbb2"
                                          << QStringList{} << QStringList{"600.5", "250.25", "350.25"};
        // With no row matching, each total reads 0 rather than an empty label.
        QTest::newRow("no match: sums read 0") << QStringList{"1999", "", "", "", "", ""} << "rbbb1"
                                               << QStringList{} << QStringList{"0", "0", "0"};
        // The quote is matched as part of a name, so no receipt lists and the sums read 0.
        QTest::newRow("text that looks like SQL is only text")
            << QStringList{"", "' or 1=1 --", "", "", "", ""} << "rbbb1" << QStringList{}
            << QStringList{"0", "0", "0"};
    }
    void filters() {
        QFETCH(QStringList, texts);
        QFETCH(QString, audit);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, totals);
        // Every case stores the same five receipts, so the data rows vary only the filters.
        storeFive(*f.env);
        QLineEdit* edits[] = {namedChild<QLineEdit>(q, "Edit47"), namedChild<QLineEdit>(q, "Edit48"),
                              namedChild<QLineEdit>(q, "Edit49"), namedChild<QLineEdit>(q, "Edit50")};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(texts[i]);
        namedChild<QComboBox>(q, "ComboBox19")->setEditText(texts[4]);
        namedChild<QComboBox>(q, "ComboBox20")->setEditText(texts[5]);
        q->findChild<QRadioButton*>(audit)->setChecked(true);

        // A real click on BitBtn12 runs the query; it must end without any message.
        QVERIFY(press([this] { namedChild<QPushButton>(q, "BitBtn12")->click(); }));
        QCOMPARE(listed(), expected);
        QCOMPARE(figures(), totals);
        // The totals query is closed once its sums are on the panels.
        QVERIFY(!dbhouse->qsum->active());
        QCOMPARE(f.env->ui.texts(), QStringList());
        // After a query the current row is the first listed one, since beforeCase cleared the
        // selected key.
        if (!expected.isEmpty()) QCOMPARE(currentNumber(), expected.first());
    }

    // 2024-02-30 is not a calendar date and 10.03.2024 is not in yyyy-MM-dd form; one row puts the
    // bad text in each end of the range.
    void badDate_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("first day") << "2024-02-30"
                                   << "2024-03-10";
        QTest::newRow("last day") << "2024-03-01"
                                  << "10.03.2024";
    }
    void badDate() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        storeFive(*f.env);
        // A good query first, so the case can see that the refused one leaves the earlier totals
        // on the panels.
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        const QStringList before = figures();

        namedChild<QLineEdit>(q, "Edit49")->setText(from);
        namedChild<QLineEdit>(q, "Edit50")->setText(to);
        // The refused query ends in an error: one error message, one shown message, an emptied
        // grid and both queries closed.
        QVERIFY(!press([this] { q->BitBtn12Click(); }));
        QCOMPARE(f.env->ui.errors().size(), 1);
        QCOMPARE(f.env->ui.shown.size(), 1);
        QCOMPARE(namedChild<DbGrid>(q, "DBGrid1")->model()->rowCount(), 0);
        QVERIFY(!dbhouse->qdjcx->active());
        QVERIFY(!dbhouse->qsum->active());
        QCOMPARE(figures(), before);
    }

    // The key is matched against the start of receipt numbers: 20240310 lands on 20240310001, the
    // first of the two it begins, while 086 begins none and leaves the first row current.
    void movesToSelectedKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("current");
        QTest::newRow("none") << ""
                              << "20230101001";
        QTest::newRow("whole number") << "20240310002"
                                      << "20240310002";
        QTest::newRow("beginning") << "20240310"
                                   << "20240310001";
        QTest::newRow("an operator's number") << "086"
                                              << "20230101001";
    }
    void movesToSelectedKey() {
        QFETCH(QString, key);
        QFETCH(QString, current);
        storeFive(*f.env);
        // The key is set before the query, which then moves both the grid and qdjcx's record to
        // it.
        q->setSelectedKey(key);
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        QCOMPARE(currentNumber(), current);
        // qdjcx's own record sits on the same row as the grid, so code reading the query sees the
        // selected receipt.
        QCOMPARE(dbhouse->qdjcx->asText("djh"), current);
    }

    // A click remembers the row; the next query, here by a switch to the page, comes back to it.
    void clickedRowIsKept() {
        storeFive(*f.env);
        // Edit49 alone sets an open range from 2024-03-01, listing the four 2024 receipts and
        // dropping 20230101001.
        namedChild<QLineEdit>(q, "Edit49")->setText("2024-03-01");
        showPage();
        QCOMPARE(listed().size(), 4);
        QCOMPARE(currentNumber(), QString("20240301001"));
        DbGrid* g = namedChild<DbGrid>(q, "DBGrid1");
        // Row 2 of the four is 20240310001; a click on any cell of it stores that number as the
        // selected key.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 3)).center());
        QCOMPARE(q->selectedKey(), QString("20240310001"));

        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(f.page);
        // Deleting 20240305001 moves 20240310001 from row 2 to row 1; the query the switch back
        // runs finds it by key, not by row.
        f.env->exec("delete from x_djb where djh='20240305001'");
        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(q);
        QCOMPARE(listed().size(), 3);
        QCOMPARE(currentNumber(), QString("20240310001"));

        // On an empty list a click changes nothing.
        namedChild<QLineEdit>(q, "Edit47")->setText("1999");
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        // After an empty query the click handler finds no row and keeps the earlier key.
        q->DBGrid1CellClick();
        QCOMPARE(q->selectedKey(), QString("20240310001"));
    }

    // A receipt with lines 1, 4 and the hidden 7; its stored line amounts and total are stale, so
    // the reload shows what the entry page computes from the quantities, prices and discounts. The
    // amounts received and owed are the stored ones: all that its payments paid.
    void reload_data() {
        // payments stores two x_hkb rows for the receipt; makeUp calls BitBtn15Click(false)
        // instead of clicking the button.
        QTest::addColumn<bool>("payments");
        QTest::addColumn<bool>("makeUp");
        QTest::newRow("two payments") << true << false;
        QTest::newRow("no payment") << false << false;
        QTest::newRow("make-up print stays on its page") << true << true;
    }
    void reload() {
        QFETCH(bool, payments);
        QFETCH(bool, makeUp);
        const QString number = "20240315001";
        f.env->exec(
            "insert into "
            "x_djb(djh,drq,dwmc,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc,xqmc,crkbz,crkr,zdr,zbz,zkzh,sfzh,skfs,"
            "gg1,xh1,pm1,dw1,sl1,dj1,je1,zk1,gg4,sl4,dj4,je4,zk4,gg7,sl7,dj7,je7,hjje,sskje,wfkje,shf) "
            "values(?,'2024-03-15','张三','张父','13800000000','12345','男','实验小学','三年级','三(2)班','"
            "2024春',"
            "'入库单','李老师','王老师','第一行','K1','S1','微信','钢琴','型1','说明','节',2,150.5,999,10,"
            "'舞蹈',3,33.3,0,NULL,'隐藏',1,5,5,1,?,?,'否')",
            {number, payments ? 300.45 : 0.0, payments ? 90.45 : 390.9});
        if (payments) {
            // Stored later-first: the first payment is the one with the smaller number.
            f.env->exec("insert into x_hkb(zddh,qkdh,bz,khmc,hkje) "
                        "values('HK24031500100002',?,'应收款补交','张三',100)",
                        {number});
            f.env->exec("insert into x_hkb(zddh,qkdh,bz,khmc,hkje) "
                        "values('HK24031500100001',?,'应收款','张三',200.45)",
                        {number});
        }
        // Left over from typing: replaced.
        namedChild<QLineEdit>(f.page, "Edit95")->setText("7");
        // A term left in the header that the reload must replace with the receipt's 2024春.
        f.page->header().term->setEditText("旧学期");
        showPage();

        // The button click switches to the entry page, while the make-up call with false keeps q
        // current, as the tab check below expects.
        QVERIFY(press([this, makeUp] {
            if (makeUp)
                q->BitBtn15Click(false);
            else
                namedChild<QPushButton>(q, "BitBtn15")->click();
        }));
        QCOMPARE(f.env->ui.texts(), QStringList());
        QCOMPARE(namedChild<QTabWidget>(f.w, "pg1")->currentWidget(),
                 makeUp ? static_cast<QWidget*>(q) : f.page);

        // Entry-page fields by object name with the text the reload must leave; Edit95 goes from
        // the typed 7 back to 0.
        const QList<QPair<const char*, QString>> expected = {
            {"Edit3", "钢琴"},
            {"Edit4", "型1"},
            {"Edit5", "说明"},
            {"Edit6", "节"},
            {"Edit7", "2"},
            {"Edit8", "150.5"},
            {"Edit94", "10"},
            {"Edit9", "291"},
            {"Edit24", "舞蹈"},
            {"Edit28", "3"},
            {"Edit29", "33.3"},
            {"Edit97", "0"},
            {"Edit30", "99.9"},
            {"Edit10", ""},
            {"Edit14", ""},
            {"Edit95", "0"},
            {"Edit16", "0"},
            {"Edit61", "隐藏"},
            {"Edit65", "1"},
            {"Edit66", "5"},
            {"Edit67", "5"},
            {"Edit46", "390.9"},
            {"Edit1", "2024-03-15"},
            {"Edit2", "张三"},
            {"Edit45", number},
            {"Edit79", "13800000000"},
            {"Edit78", "张父"},
            {"Edit55", "K1"},
            {"Edit90", "S1"},
            {"Edit93", "12345"},
            {"Edit101", payments ? "300.45" : "0"},
            {"Edit102", payments ? "90.45" : "390.9"},
        };
        for (const auto& [name, text] : expected)
            QVERIFY2(f.text(name) == text, qPrintable(QString("%1: %2").arg(name, f.text(name))));
        // Header combos are reached through the page's header accessors; each must show the value
        // stored in the receipt.
        const QList<QPair<QComboBox*, QString>> combos = {
            {f.page->header().type, "入库单"},       {f.page->header().payee, "李老师"},
            {f.page->header().preparer, "王老师"},   {f.page->header().sex, "男"},
            {f.page->header().school, "实验小学"},   {f.page->header().grade, "三年级"},
            {f.page->header().className, "三(2)班"}, {f.page->header().method, "微信"},
            {f.page->header().term, "2024春"},
        };
        for (const auto& [combo, text] : combos)
            QVERIFY2(combo->currentText() == text, qPrintable(combo->objectName()));
        QCOMPARE(f.page->header().memo->toPlainText(), QString("第一行"));
        // The reload's own query is closed once the fields are filled.
        QVERIFY(!dbhouse->qcx->active());
    }

    // A reloaded receipt and the totals show amounts to the cent, whatever binary rests the stored
    // amounts and their sums carry.
    void amountsShownToTheCent() {
        const QString number = "20240316001";
        // wfkje is stored as the double 6.44 - 6.01, which is not exactly 0.43, so the grid cell
        // and Edit102 must round it.
        f.env->exec("insert into x_djb(djh,drq,dwmc,gg1,sl1,dj1,je1,hjje,sskje,wfkje,shf) "
                    "values(?,'2024-03-16','张三','钢琴',1,6.44,6.44,6.44,6.01,?,'否')",
                    {number, 6.44 - 6.01});
        f.env->exec(
            "insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values('HK24031600100001',?,'应收款','张三',6.01)",
            {number});
        // Large amounts whose sums with the first receipt's must still round to cents: 6.44 +
        // 702619.34 = 702625.78 and 6.01 + 655723.92 = 655729.93.
        store(*f.env, {"20240316002", "2024-03-16", "李四", "一年级", "1班", 702619.34, 655723.92, "否"});
        showPage();
        // The unpaid total is 702625.78 - 655729.93 = 46895.85, not the stored 0.43 plus 9999, so
        // it is derived from the other two sums.
        QCOMPARE(figures(), (QStringList{"702625.78", "655729.93", "46895.85"}));
        // Row 0 is 20240316001 in number order, and column 13 is wfkje.
        QCOMPARE(namedChild<DbGrid>(q, "DBGrid1")->model()->index(0, 13).data().toString(), QString("0.43"));
        // The default BitBtn15Click reloads the current row, here the first.
        QVERIFY(press([this] { q->BitBtn15Click(); }));
        QCOMPARE(f.text("Edit101"), QString("6.01"));
        QCOMPARE(f.text("Edit102"), QString("0.43"));
    }

    // Saving the reloaded receipt replaces it: one header, its new lines, its payments as they were,
    // its semester.
    void reloadThenSave() {
        const QString number = "20240315001";
        // Two lines: 2 × 150 = 300 and 1 × 500 = 500, stored total 800, received 600 and owed 200.
        f.env->exec("insert into "
                    "x_djb(djh,drq,dwmc,bjmc,skfs,xqmc,gg1,sl1,dj1,je1,zk1,gg2,sl2,dj2,je2,hjje,sskje,wfkje)"
                    " values(?,'2024-03-15','张三','三(2)班','现金','2024春',"
                    "'钢琴',2,150,300,NULL,'舞蹈',1,500,500,800,600,200)",
                    {number});
        // Three line rows, one of them 旧科目 with no matching header line, so the save must replace
        // the line rows rather than add to them.
        for (const char* item : {"钢琴", "舞蹈", "旧科目"})
            f.env->exec("insert into x_djmxb(djh,djrq,dwmc,gg) values(?,'2024-03-15','张三',?)",
                        {number, QString::fromUtf8(item)});
        // Payments of 500 and 100 make the 600 the reload must show as received.
        f.env->exec(
            "insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values('HK24031500100001',?,'应收款','张三',500)",
            {number});
        f.env->exec(
            "insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values('HK24032000100001',?,'应收款补交','张三',100)",
            {number});
        showPage();
        QVERIFY(press([this] { q->BitBtn15Click(); }));
        QCOMPARE(f.text("Edit101"), QString("600"));
        f.page->line(2).quantity->setText("2");
        QCOMPARE(f.text("Edit46"), QString("1300"));

        // BitBtn3Click saves the entry page; the checks read back what it stored.
        QVERIFY(press([this] { f.page->BitBtn3Click(); }));
        QCOMPARE(f.env->count("x_djb", "djh='" + number + "'"), 1);
        QCOMPARE(f.env->scalar("select hjje from x_djb where djh=?", {number}).toDouble(), 1300.0);
        // Only the receipt's two current lines remain; the 旧科目 row is gone.
        QCOMPARE(f.env->count("x_djmxb", "djh='" + number + "'"), 2);
        QCOMPARE(f.env->scalar("select sl from x_djmxb where djh=? and gg='舞蹈'", {number}).toDouble(), 2.0);
        // The payments are kept as they were: two rows summing to 600.
        QCOMPARE(f.env->count("x_hkb", "qkdh='" + number + "'"), 2);
        QCOMPARE(f.env->scalar("select sum(hkje) from x_hkb where qkdh=?", {number}).toDouble(), 600.0);
        QCOMPARE(f.env->count("x_djb", "xqmc='2024春'"), 1);
        QCOMPARE(f.env->count("x_djmxb", "xqmc='2024春'"), 2);
        // A change, not a new receipt under another number.
        QCOMPARE(f.env->count("x_djb"), 1);
        QCOMPARE(f.env->ui.texts(), QStringList());
    }

    // Audited on 单据查询 while the entry page still holds it: the receipt is not stored again.
    void auditedWhileHeldIsNotStoredAgain_data() {
        // false saves with BitBtn3Click and true with onlysaveClick; both must be refused.
        QTest::addColumn<bool>("onlysave");
        QTest::newRow("仅保存") << false;
        QTest::newRow("onlysave") << true;
    }
    void auditedWhileHeldIsNotStoredAgain() {
        QFETCH(bool, onlysave);
        const QString number = "20240315001";
        store(*f.env, {number, "2024-03-15", "张三", "一年级", "1班", 100, 100, "否"});
        f.env->exec(
            "insert into x_hkb(zddh,qkdh,bz,khmc,hkje) values('HK24031500100001',?,'应收款','张三',100)",
            {number});
        showPage();
        namedChild<QLineEdit>(q, "Edit47")->setText(number);
        namedChild<QLineEdit>(q, "Edit49")->clear();
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        // The receipt is now held on the entry page; switching back and triggering N1 audits it
        // while the entry page still shows it.
        QVERIFY(press([this] { q->BitBtn15Click(); }));
        showPage();
        QVERIFY(press([this] { q->N1Click(); }));
        QCOMPARE(f.env->ui.texts(), QStringList{"审核成功！"});

        namedChild<QTabWidget>(f.w, "pg1")->setCurrentWidget(f.page);
        // Edits that would raise the total to 150 and the received amount with it, had the save
        // gone through.
        f.page->line(1).quantity->setText("1");
        f.page->line(1).price->setText("150");
        f.page->header().received->setText("150");
        // Only the message from the save attempt is compared after this.
        f.env->ui.clear();
        QVERIFY(!press([this, onlysave] { onlysave ? f.page->onlysaveClick() : f.page->BitBtn3Click(); }));
        QCOMPARE(f.env->ui.texts(), QStringList{"此记录已审核，不能执行此操作！"});
        // The header is still 是 with total 100, its one line is audited, and the one payment of
        // 100 is untouched.
        QCOMPARE(f.env->count("x_djb", "djh='" + number + "' and shf='是' and hjje=100"), 1);
        QCOMPARE(f.env->count("x_djmxb", "djh='" + number + "' and shf='是'"), 1);
        QCOMPARE(f.env->count("x_hkb", "hkje=100"), 1);
        QCOMPARE(f.env->count("x_djb"), 1);
        // The entry page still holds the receipt after the refusal.
        QCOMPARE(f.text("Edit45"), number);
    }

    // The audited row allows 修改删除 but the receipt is 是; the permission row lacks 修改删除; the empty
    // and closed lists give no row to reload and no message.
    void reloadRefused_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("audited") << "修改删除\n"
                                 << "是"
                                 << "" << QStringList{"此记录已审核，不能执行此操作！"};
        QTest::newRow("without the permission") << "审核\n单据录入保存\n"
                                                << "否"
                                                << "" << QStringList{"您没有此权限！"};
        QTest::newRow("empty list") << "修改删除\n"
                                    << "否"
                                    << "1999" << QStringList{};
        QTest::newRow("closed list") << "修改删除\n"
                                     << "否" << QString() << QStringList{};
    }
    void reloadRefused() {
        QFETCH(QString, permissions);
        QFETCH(QString, flag);
        QFETCH(QString, prefix); // none: the list is not opened
        QFETCH(QStringList, messages);
        store(*f.env, {"20240315001", "2024-03-15", "张三", "一年级", "1班", 100, 0, flag});
        showPage();
        // A null prefix closes the list that showPage opened, so BitBtn15Click meets no open
        // query.
        if (prefix.isNull()) dbhouse->qdjcx->close();
        namedChild<QLineEdit>(q, "Edit47")->setText(prefix);
        if (!prefix.isNull()) QVERIFY(press([this] { q->BitBtn12Click(); }));
        // Permissions are set after the query so only the reload is judged by them.
        namedChild<QPlainTextEdit>(f.w, "Memo2")->setPlainText(permissions);
        // Whatever the entry page shows now must survive the refused reload.
        const QString drawn = f.text("Edit45");

        // The make-up print presses the button by code and must hear of the refusal, and of a
        // silent end too.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, q->BitBtn15Click());
        QCOMPARE(f.env->ui.texts(), messages);
        // The refusal keeps the query page current and leaves the entry page's number and first
        // line as they were.
        QCOMPARE(namedChild<QTabWidget>(f.w, "pg1")->currentWidget(), static_cast<QWidget*>(q));
        QCOMPARE(f.text("Edit45"), drawn);
        QCOMPARE(f.text("Edit3"), QString());
    }

    // N1 and MenuItem1 act on the current row, N3 and MenuItem3 on the whole list; N1 and N3 set
    // 是, MenuItem1 and MenuItem3 set 否.
    void audit_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key");   // the current row
        QTest::addColumn<QString>("audit"); // the list's radio button
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("flags"); // of AuditRows afterwards, header and lines alike
        QTest::addColumn<QStringList>("listedAfter");

        // Flags as storeAuditRows leaves them, for rows where nothing may change.
        const QStringList unchanged = {"否", "是", ""};
        const QString notAdmin = "您不是086操作员，没有此权限";
        QTest::newRow("N1 not administrator")
            << "N1" << AuditRows[0] << "rbbb1" << false << QStringList{notAdmin} << unchanged << AuditRows;
        QTest::newRow("N1 unaudited") << "N1" << AuditRows[0] << "rbbb1" << true << QStringList{"审核成功！"}
                                      << QStringList{"是", "是", ""} << AuditRows;
        QTest::newRow("N1 audited") << "N1" << AuditRows[1] << "rbbb1" << true
                                    << QStringList{"此条记录已经审核过，不用再审核"} << unchanged
                                    << AuditRows;
        // A single audit refuses only a 是 row; an empty flag is set to 是.
        QTest::newRow("N1 empty flag") << "N1" << AuditRows[2] << "rbbb1" << true << QStringList{"审核成功！"}
                                       << QStringList{"否", "是", "是"} << AuditRows;
        // The whole-list audit changes only 否 rows: the 否 row turns 是 and the empty one stays
        // empty.
        QTest::newRow("N3 passes over an empty flag")
            << "N3" << AuditRows[0] << "rbbb1" << true << QStringList{"审核成功！"}
            << QStringList{"是", "是", ""} << AuditRows;
        // Under 未审核 the list holds only 20240401001; once audited, the reopened list has no row.
        QTest::newRow("N3 under 未审核: the rows leave the list")
            << "N3"
            << ""
            << "rbbb2" << true << QStringList{"审核成功！"} << QStringList{"是", "是", ""} << QStringList{};
        // Under 已审核 only the 是 row lists, so nothing changes, yet the success message still shows.
        QTest::newRow("N3 with nothing to audit")
            << "N3"
            << ""
            << "rbbb3" << true << QStringList{"审核成功！"} << unchanged << QStringList{AuditRows[1]};
        QTest::newRow("N3 not administrator")
            << "N3"
            << ""
            << "rbbb1" << false << QStringList{notAdmin} << unchanged << AuditRows;
        QTest::newRow("MenuItem1 audited")
            << "MenuItem1" << AuditRows[1] << "rbbb1" << true << QStringList{"取消成功！"}
            << QStringList{"否", "否", ""} << AuditRows;
        QTest::newRow("MenuItem1 unaudited")
            << "MenuItem1" << AuditRows[0] << "rbbb1" << true << QStringList{"此条记录没有审核过，不用取消"}
            << unchanged << AuditRows;
        // A single cancel refuses only a 否 row; an empty flag is set to 否.
        QTest::newRow("MenuItem1 empty flag")
            << "MenuItem1" << AuditRows[2] << "rbbb1" << true << QStringList{"取消成功！"}
            << QStringList{"否", "是", "否"} << AuditRows;
        QTest::newRow("MenuItem1 not administrator") << "MenuItem1" << AuditRows[1] << "rbbb1" << false
                                                     << QStringList{notAdmin} << unchanged << AuditRows;
        // The whole-list cancel changes only 是 rows, so the empty flag stays.
        QTest::newRow("MenuItem3 passes over an empty flag")
            << "MenuItem3"
            << ""
            << "rbbb1" << true << QStringList{"取消成功！"} << QStringList{"否", "否", ""} << AuditRows;
        // Under 已审核 the one 是 row is cancelled and drops out of the reopened list.
        QTest::newRow("MenuItem3 under 已审核")
            << "MenuItem3"
            << ""
            << "rbbb3" << true << QStringList{"取消成功！"} << QStringList{"否", "否", ""} << QStringList{};
        QTest::newRow("MenuItem3 not administrator")
            << "MenuItem3"
            << ""
            << "rbbb1" << false << QStringList{notAdmin} << unchanged << AuditRows;
    }
    void audit() {
        QFETCH(QString, action);
        QFETCH(QString, key);
        QFETCH(QString, audit);
        QFETCH(bool, administrator);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, listedAfter);
        storeAuditRows(*f.env);
        q->findChild<QRadioButton*>(audit)->setChecked(true);
        // The key set before the query makes that row current, so the single-row actions act on
        // it.
        q->setSelectedKey(key);
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        // Administrator rights change only after the query, so the list is the same under both
        // settings.
        IsAdministrator = administrator;

        QAction* item = q->findChild<QAction*>(action);
        // Its return is not checked; the messages, flags and list below judge the outcome.
        press([item] { item->trigger(); });
        QCOMPARE(f.env->ui.texts(), messages);
        // The whole list is audited under the hourglass, which is gone when the action ends.
        const bool wholeList = administrator && (action == "N3" || action == "MenuItem3");
        // The recorded cursor of the last message: the wait cursor only for a whole-list action by
        // an administrator, -1 otherwise.
        QCOMPARE(f.env->ui.shown.last().cursor, wholeList ? int(Qt::WaitCursor) : -1);
        QCOMPARE(ScriptedUi::overrideShape(), -1);
        // Header and line flags must move together for each of the three rows.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(flag("x_djb", AuditRows[i]), flags[i]);
            QCOMPARE(flag("x_djmxb", AuditRows[i]), flags[i]);
        }
        QCOMPARE(listed(), listedAfter);
        // Only when the key row is still listed can the grid return to it and show its new shf in
        // column 1.
        if (!key.isEmpty() && listedAfter.contains(key)) {
            QCOMPARE(currentNumber(), key);
            // The reopened list shows the new flag.
            QCOMPARE(namedChild<DbGrid>(q, "DBGrid1")
                         ->model()
                         ->index(namedChild<DbGrid>(q, "DBGrid1")->currentIndex().row(), 1)
                         .data()
                         .toString(),
                     flags[AuditRows.indexOf(key)]);
        }
    }

    void auditOfEmptyListEndsSilently_data() {
        QTest::addColumn<QString>("action");
        // Each of the four audit actions, each run on an empty list.
        for (const char* a : {"N1", "N3", "MenuItem1", "MenuItem3"})
            QTest::newRow(a) << QString(a);
    }
    void auditOfEmptyListEndsSilently() {
        QFETCH(QString, action);
        storeAuditRows(*f.env);
        // No receipt number starts with 1999, so the list is empty.
        namedChild<QLineEdit>(q, "Edit47")->setText("1999");
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        QAction* item = q->findChild<QAction*>(action);
        QVERIFY(press([item] { item->trigger(); }));
        QCOMPARE(f.env->ui.texts(), QStringList());
        // Only the header of the 是 row is audited, as stored; no action touched a flag.
        QCOMPARE(f.env->count("x_djb", "shf='是'"), 1);
    }

    // A failure on the second receipt's lines leaves the first receipt unaudited too.
    void auditOfAllIsAllOrNothing() {
        // Two 否 receipts, so N3 must audit both headers and both lines together.
        store(*f.env, {"20240401001", "2024-04-01", "甲", "一年级", "1班", 100, 0, "否"});
        store(*f.env, {"20240401002", "2024-04-01", "乙", "一年级", "1班", 100, 0, "否"});
        // The trigger aborts any update of the second receipt's line row, failing the audit
        // partway through the list.
        f.env->exec("create trigger refuse_audit before update on x_djmxb when new.djh='20240401002' "
                    "begin select raise(abort, 'refused by trigger'); end");
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        // The whole-list audit ends in an error.
        QVERIFY(!press([this] { q->N3Click(); }));
        // Dropped before the checks so later cases can update x_djmxb again.
        f.env->exec("drop trigger refuse_audit");

        QCOMPARE(f.env->ui.errors().size(), 1);
        QVERIFY(f.env->ui.errors().first().contains("refused by trigger"));
        // The error is shown with no wait cursor, so the hourglass is taken down before it
        // appears.
        QCOMPARE(f.env->ui.shown.first().cursor, -1);
        QCOMPARE(ScriptedUi::overrideShape(), -1);
        QCOMPARE(f.env->ui.texts().size(), 1);
        // No 是 in either table: the first receipt's audit was undone along with the second's.
        QCOMPARE(f.env->count("x_djb", "shf='是'") + f.env->count("x_djmxb", "shf='是'"), 0);
        // The list still shows both receipts after the failure.
        QCOMPARE(listed().size(), 2);
    }

    // Each row names a button, the popup it should open, the permission lines and the item texts,
    // with an empty string for a separator; an empty list means the popup must stay closed.
    void menus_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QStringList>("items");
        const QStringList audit = {"单个审核", "", "查询出来的记录全部审核"};
        const QStringList cancel = {"单个审核取消", "", "查询出来的记录全部审核取消"};
        QTest::newRow("审核") << "BitBtn66"
                              << "pop1"
                              << "审核\n"
                              << audit;
        QTest::newRow("审核取消") << "BitBtn67"
                                  << "pop2"
                                  << "所有\n"
                                  << cancel;
        QTest::newRow("审核 without permission") << "BitBtn66"
                                                 << "pop1"
                                                 << "修改删除\n"
                                                 << QStringList{};
        QTest::newRow("审核取消 without permission") << "BitBtn67"
                                                     << "pop2"
                                                     << "明细汇总及导出\n"
                                                     << QStringList{};
    }
    void menus() {
        QFETCH(QString, button);
        QFETCH(QString, menu);
        QFETCH(QString, permissions);
        QFETCH(QStringList, items);
        showPage();
        namedChild<QPlainTextEdit>(f.w, "Memo2")->setPlainText(permissions);
        // The popup must open at the mouse position, so a known position is set first.
        QCursor::setPos(QPoint(120, 90));
        auto* b = q->findChild<QPushButton*>(button);
        press([b] { b->click(); });
        auto* m = q->findChild<QMenu*>(menu);
        if (items.isEmpty()) {
            // Without the permission a message shows and the popup stays hidden.
            QCOMPARE(f.env->ui.texts(), QStringList{"您没有此权限！"});
            QVERIFY(!m->isVisible());
            return;
        }
        QVERIFY(m->isVisible());
        QCOMPARE(m->pos(), QCursor::pos());
        QStringList texts;
        for (QAction* a : m->actions())
            texts << (a->isSeparator() ? QString() : a->text());
        QCOMPARE(texts, items);
        // Hidden here so the open popup does not outlive the case.
        m->hide();
        QCOMPARE(f.env->ui.texts(), QStringList());
    }

    void exportList() {
        storeFive(*f.env);
        f.env->exec("update x_djb set gg4='舞蹈', sl4=3, dj4=33.3, zk4=5 where djh='20240305001'");
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        const QString path = f.env->path("查询.xls");
        // The scripted UI hands this path to the save dialog the export opens.
        f.env->ui.fileNames.enqueue(path);
        QVERIFY(press([this] { q->BitBtn13Click(); }));
        // Nothing the UI was not scripted for was asked of it.
        QCOMPARE(f.env->ui.unexpected, QStringList());

        // Reads the written file back; row 0 holds titles and rows 1 onward the receipts in number
        // order.
        const Biff2::Sheet sheet = Biff2::read(path);
        // The row-number column is left out; every other column keeps its place.
        QVERIFY(!sheet.has(0, 0));
        QCOMPARE(sheet.at(0, 1), QVariant("审核否"));
        QCOMPARE(sheet.at(0, 2), QVariant("单据编号"));
        QCOMPARE(sheet.at(0, 48), QVariant("收款人"));
        QVERIFY(!sheet.has(0, 49));
        const QStringList line4 = QString("名称4 数量4 优惠金额4 单价4 金额4").split(' ');
        for (int c = 32; c <= 36; ++c)
            QCOMPARE(sheet.at(0, c), QVariant(line4[c - 32]));
        // Row 3 is the third receipt in number order, 20240305001: audited, with receivable 200 at
        // column 11.
        QCOMPARE(sheet.at(3, 1), QVariant("是"));
        QCOMPARE(sheet.at(3, 2), QVariant("20240305001"));
        QCOMPARE(sheet.at(3, 3), QVariant("李明华"));
        QCOMPARE(sheet.at(3, 11), QVariant(200.0));
        QCOMPARE(sheet.at(3, 34), QVariant(5.0));
        QCOMPARE(sheet.at(3, 35), QVariant(33.3));
        // Row 5 is the last of the five receipts, and row 6 is empty.
        QCOMPARE(sheet.at(5, 2), QVariant("20240310002"));
        QVERIFY(!sheet.has(6, 2));
    }

    // The first row's lines lack the 明细汇总及导出 line the second row grants; the second has it but
    // lists nothing.
    void exportEndsEarly_data() {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("without the permission") << "修改删除\n审核\n"
                                                << "" << QStringList{"您没有此权限！"};
        QTest::newRow("empty list") << "明细汇总及导出\n"
                                    << "1999" << QStringList{};
    }
    void exportEndsEarly() {
        QFETCH(QString, permissions);
        QFETCH(QString, prefix);
        QFETCH(QStringList, messages);
        storeFive(*f.env);
        namedChild<QLineEdit>(q, "Edit47")->setText(prefix);
        QVERIFY(press([this] { q->BitBtn12Click(); }));
        namedChild<QPlainTextEdit>(f.w, "Memo2")->setPlainText(permissions);
        // No file name is queued here; both rows must end before asking for one, with nothing
        // unexpected recorded.
        press([this] { namedChild<QPushButton>(q, "BitBtn13")->click(); });
        QCOMPARE(f.env->ui.texts(), messages);
        QCOMPARE(f.env->ui.unexpected, QStringList());
    }

    // Each date field with its >>> button; only the first-day field moves focus on after a pick.
    void dateButtons_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("first day moves on") << "Edit49"
                                            << "BitBtn17"
                                            << "Edit50";
        QTest::newRow("last day") << "Edit50"
                                  << "BitBtn18"
                                  << "";
    }
    void dateButtons() {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, focusAfter);
        showPage();
        auto* edit = q->findChild<QLineEdit*>(field);
        auto* b = q->findChild<QPushButton*>(button);
        // The button shows while its field or the button itself has focus, and hides once focus
        // goes to another field.
        edit->setFocus();
        QVERIFY(!b->isHidden());
        namedChild<QLineEdit>(q, "Edit47")->setFocus();
        QVERIFY(b->isHidden());
        edit->setFocus();
        b->setFocus();
        QVERIFY(!b->isHidden());
        namedChild<QLineEdit>(q, "Edit48")->setFocus();
        QVERIFY(b->isHidden());

        edit->setFocus();
        b->setFocus();
        // The scripted dialog picks 2024-02-29, a leap day, and accepts.
        f.env->ui.dialogs.enqueue([](QDialog* d) {
            static_cast<TBrDateForm*>(d)->setDate(QDate(2024, 2, 29));
            return QDialog::Accepted;
        });
        b->click();
        // The picked date is written in yyyy-MM-dd form and the button hides again.
        QCOMPARE(edit->text(), QString("2024-02-29"));
        QVERIFY(b->isHidden());
        if (!focusAfter.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    }

    // Last: it ends the program's window.
    void backClosesTheProgram() {
        // BitBtn14 closes the main window and drops the database connection, so no case can query
        // after this one.
        namedChild<QPushButton>(q, "BitBtn14")->click();
        QVERIFY(!f.w->isVisible());
        QVERIFY(!dbhouse->connected());
    }
};

FEEBOOK_TEST_MAIN(TestReceiptQuery)
#include "tst_receiptquery.moc"
