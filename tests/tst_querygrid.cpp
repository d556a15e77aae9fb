#include "MaintenanceScripts.h"
#include "ManyReceipts.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "pages/receipts/ReceiptSave.h"
#include "widgets/DbGrid.h"

#include <QScrollBar>

namespace {
constexpr int Rows = ManyReceipts;

// The receipt list as the receipt query opens it.
void openList(Query* q, const QString& order = "djh") {
    q->close();
    q->clear();
    q->add("select * from x_djb where djh like :djh ");
    q->add(" order by " + order + " ");
    q->setParam("djh", "%");
    q->open();
}

// A grid on the receipt list, shown, as a page shows it.
struct ListGrid {
    DbGrid grid{"DBGrid1"};
    explicit ListGrid(Query* q) {
        grid.setQuery(q);
        grid.setRowNumbers(true);
        grid.setColumns(
            {{"shf", "审核否"}, {"djh", "单据编号"}, {"dwmc", "学生姓名"}, {"hjje", "合计应收金额"}});
        grid.resize(500, 300);
        grid.show();
    }
    GridModel* model() const { return grid.gridModel(); }
    QString cell(int row, int column) const {
        return model()->data(model()->index(row, column), Qt::DisplayRole).toString();
    }
    void scrollToTheEnd() {
        for (int guard = 0; model()->canFetchMore({}) && guard < Rows; ++guard) {
            grid.scrollToBottom();
            QCoreApplication::processEvents();
        }
    }
};

ReceiptSave::Texts receiptTexts(const QString& number) {
    ReceiptSave::Texts t;
    t.number = number;
    t.date = "2024-03-08";
    t.student = "张三";
    t.className = "三(2)班";
    t.type = "出库单";
    t.total = t.received = "300";
    t.totalQuantity = t.owed = "0";
    for (int s = 0; s < ReceiptSave::SlotCount; ++s) {
        ReceiptSave::Slot& slot = t.items[s];
        slot.quantity = slot.price = slot.amount = "0";
        if (s < ReceiptSave::DiscountSlots) slot.discount = "0";
    }
    t.items[0] = {"钢琴", "", "", "课时", "2", "150", "300", "0"};
    return t;
}
} // namespace

class TestQueryGrid : public TestCases {
    Q_OBJECT
private slots:
    // The grid reads rows as it scrolls; the count needs none of them.
    void largeListScrolledToTheEnd() {
        TestEnv env;
        addManyReceipts(env);
        ListGrid g(dbhouse->qdjcx);
        openList(dbhouse->qdjcx);
        QVERIFY(g.model()->rowCount() < Rows);
        QCOMPARE(g.cell(0, 2), QString("K00001"));
        QCOMPARE(dbhouse->qdjcx->recordCount(), Rows);
        QVERIFY(dbhouse->qdjcx->fetchedCount() < Rows);

        g.scrollToTheEnd();
        QCOMPARE(g.model()->rowCount(), Rows);
        QVERIFY(!g.model()->canFetchMore({}));
        QCOMPARE(g.cell(Rows - 1, 2), QString("K03000"));
        QCOMPARE(g.cell(Rows - 1, 3), QString("学生3000"));
        QCOMPARE(g.cell(Rows - 1, 4), QString("3000"));
        QCOMPARE(g.cell(Rows - 1, 1), QString("否"));
        QCOMPARE(dbhouse->qdjcx->recordCount(), Rows);
    }

    // Ctrl+End goes to the last row of the list, read in or not, as the user expects of a list.
    void controlEndGoesToTheLastRow_data() {
        QTest::addColumn<bool>("readInFirst");
        QTest::newRow("list still being read") << false;
        QTest::newRow("list read in") << true;
    }
    void controlEndGoesToTheLastRow() {
        QFETCH(bool, readInFirst);
        TestEnv env;
        addManyReceipts(env);
        ListGrid g(dbhouse->qdjcx);
        openList(dbhouse->qdjcx);
        if (readInFirst) QTRY_VERIFY(!dbhouse->qdjcx->canFetchMore());
        QVERIFY(g.model()->rowCount() < Rows);
        g.grid.setFocus();
        g.grid.setCurrentIndex(g.model()->index(0, 2));
        QTest::keyClick(&g.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g.grid.currentIndex().row(), Rows - 1);
        QCOMPARE(dbhouse->qdjcx->asText("djh"), QString("K03000"));
        QCOMPARE(g.grid.currentIndex().column(), g.model()->columnCount() - 1);
    }

    // The first row whose field begins with the text, in any letter case, wherever it lies;
    // nothing found leaves the current row.
    void locate_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row"); // -1: not found
        QTest::newRow("empty text: the first row") << "djh"
                                                   << "" << 0;
        QTest::newRow("first chunk, other case") << "djh"
                                                 << "k00007" << 6;
        QTest::newRow("beyond the first chunk") << "djh"
                                                << "K01" << 999;
        QTest::newRow("the last row") << "djh"
                                      << "K030" << Rows - 1;
        QTest::newRow("another field") << "dwmc"
                                       << "学生2999" << Rows - 2;
        QTest::newRow("number field") << "hjje"
                                      << "2500" << 2499;
        QTest::newRow("no such key") << "djh"
                                     << "K04" << -1;
        QTest::newRow("no such field") << "xyz"
                                       << "K" << -1;
    }

    void locate() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, row);
        TestEnv env;
        addManyReceipts(env);
        ListGrid g(dbhouse->qdjcx);
        Query* q = dbhouse->qdjcx;
        openList(q);
        q->seek(5);
        QCOMPARE(q->locate(field, value), row >= 0);
        if (row < 0) {
            QCOMPARE(q->currentRow(), 5);
            // Finding nothing did not read the whole list to find it out.
            QVERIFY(q->fetchedCount() < Rows);
            return;
        }
        QCOMPARE(q->currentRow(), row);
        QCOMPARE(q->recNo(), row + 1);
        QVERIFY(q->asText(field).startsWith(value, Qt::CaseInsensitive));
        QCOMPARE(g.grid.currentIndex().row(), row);
    }

    // first/next/eof visit every row once, in order; sums over no rows read 0.
    void walkAndSums() {
        TestEnv env;
        addManyReceipts(env);
        ListGrid g(dbhouse->qdjcx);
        Query* q = dbhouse->qdjcx;
        openList(q);
        int rows = 0;
        double total = 0;
        QString previous;
        for (q->first(); !q->eof(); q->next()) {
            QCOMPARE(q->recNo(), rows + 1);
            QVERIFY(q->asText("djh") > previous);
            previous = q->asText("djh");
            total += q->asFloat("hjje");
            ++rows;
        }
        QCOMPARE(rows, Rows);
        QCOMPARE(total, Rows * (Rows + 1) / 2.0);
        QCOMPARE(g.model()->rowCount(), Rows);
        q->next();
        QVERIFY(q->eof());
        QCOMPARE(q->recordCount(), Rows);

        Query* sum = dbhouse->qsum;
        for (const QString& prefix : {QString("K"), QString("X")}) {
            sum->close();
            sum->clear();
            sum->add("select sum(hjje) as expr1001,count(*) as expr1002,max(djh) as expr1003 from x_djb "
                     "where djh like :djh ");
            sum->setParam("djh", prefix + "%");
            sum->open();
            const bool none = prefix == "X";
            QCOMPARE(sum->asFloat("expr1001"), none ? 0.0 : total);
            QCOMPARE(sum->asText("expr1001"), none ? QString() : QString("4501500"));
            QCOMPARE(sum->asInt("expr1002"), none ? 0 : Rows);
            QCOMPARE(sum->asText("expr1003"), none ? QString() : QString("K03000"));
            QCOMPARE(sum->isNull("expr1003"), none);
        }
    }

    // A receipt saved (in its transaction) while a grid lists thousands of receipts: the save
    // goes through, or rolls back when it fails, and the list keeps what it showed.
    void saveWhileAListIsOpen_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("refused and rolled back") << true;
    }

    void saveWhileAListIsOpen() {
        QFETCH(bool, refused);
        TestEnv env;
        addManyReceipts(env);
        CurrentOperator = "086";
        ListGrid g(dbhouse->qdjcx);
        openList(dbhouse->qdjcx);
        QVERIFY(dbhouse->qdjcx->canFetchMore());
        if (refused)
            env.exec("create trigger refuse_line before insert on x_djmxb begin select raise(abort, "
                     "'磁盘已满'); end");

        bool failed = false;
        try {
            ReceiptSave(receiptTexts("20240308001")).write();
        } catch (const DatabaseError&) {
            failed = true;
        }
        QCOMPARE(failed, refused);
        QCOMPARE(env.count("x_djb"), refused ? Rows : Rows + 1);
        QCOMPARE(env.count("x_djmxb"), refused ? 0 : 1);

        g.scrollToTheEnd();
        QCOMPARE(dbhouse->qdjcx->recordCount(), Rows);
        QCOMPARE(g.model()->rowCount(), Rows);
        QCOMPARE(g.cell(Rows - 1, 2), QString("K03000"));
        openList(dbhouse->qdjcx);
        QCOMPARE(dbhouse->qdjcx->recordCount(), refused ? Rows : Rows + 1);
    }

    // Every listed row updated while the list is walked, the update moving each row to the end
    // of the list's order (students renamed, ordered by name): each row is met once, as the list
    // stood when it was opened.
    void updateOfAllListedRows() {
        TestEnv env;
        addManyReceipts(env);
        ListGrid g(dbhouse->qdjcx);
        Query* q = dbhouse->qdjcx;
        openList(q, "dwmc");
        QSqlDatabase db = QSqlDatabase::database(Tdbhouse::ConnectionName);
        QVERIFY(db.transaction());
        int visited = 0;
        // A row met again would be renamed again, and again: the bound ends such a loop.
        for (q->first(); !q->eof() && visited <= Rows; q->next()) {
            Query* up = dbhouse->qup;
            up->close();
            up->clear();
            up->add("update x_djb set dwmc='转'||dwmc,shf= :shf where djh= :djh ");
            up->setParam("shf", "是");
            up->setParam("djh", q->asText("djh"));
            up->execSql();
            QCOMPARE(up->rowsAffected(), 1);
            ++visited;
        }
        QVERIFY(db.commit());
        QCOMPARE(visited, Rows);
        QCOMPARE(env.count("x_djb", "dwmc like '转学生%' and shf='是'"), Rows);
    }

    // The backup copies from the open connection under a list still being read: the copy is
    // whole, and the list goes on to its end.
    void backupWhileAListIsOpen() {
        TestEnv env;
        env.startMainWindow();
        addManyReceipts(env);
        ListGrid g(dbhouse->qdjcx);
        openList(dbhouse->qdjcx);
        QVERIFY(dbhouse->qdjcx->canFetchMore());
        runBackupDialog(env, [&](TFormxtbf* d) {
            env.ui.clear();
            press([d] { d->BitBtn1Click(); });
        });
        QCOMPARE(env.ui.texts(), QStringList{"数据备份完毕"});
        QVERIFY(dbhouse->connected());
        QCOMPARE(scalarIn(env.path("backup/pkwDemo.mdb"), "select count(*) from x_djb"), Rows);
        QVERIFY(dbhouse->qdjcx->active());
        QTRY_VERIFY(!dbhouse->qdjcx->canFetchMore());
        QCOMPARE(dbhouse->qdjcx->recordCount(), Rows);
    }
};

FEEBOOK_TEST_MAIN(TestQueryGrid)
#include "tst_querygrid.moc"
