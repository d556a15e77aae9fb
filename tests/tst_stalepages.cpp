// A page or dialog filled from what was stored earlier never writes over what another copy of the
// program on the same file stored since: a reloaded receipt, a repayment, a payment deleted from
// its list, a refund opened for change, and every delete, change or audit of a row chosen in a list
// are refused when their record changed or is another record under the same key, and nothing is
// stored. What this copy stored itself counts as read.
#include "DialogScript.h"
#include "PageSession.h"
#include "PdfText.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/basedata/TFormxgnr.h"
#include "pages/accounts/basedata/TFormxgxs.h"
#include "pages/accounts/phrases/SummaryPhrases.h"
#include "pages/accounts/phrases/TFormdczyxx.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "pages/accounts/receivables/ReceivablesPage.h"
#include "pages/accounts/receivables/TFormxzhk.h"
#include "pages/accounts/refunds/RefundPage.h"
#include "pages/accounts/refunds/TFormxzysk.h"
#include "pages/receipts/EntryPage.h"
#include "reporting/ReportPreview.h"
#include "widgets/FeebookApplication.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace {
const QString ReceiptChanged = QStringLiteral("该单据已被其他用户修改或已不存在，请重新查询后再操作。");
const QString ListedRowChanged = QStringLiteral("该记录已被其他用户修改或已不存在，请重新查询后再操作。");

// The other copy stores its change: a connection of its own on the same file, the statements in
// one transaction, '?' bound to the record's number. Empty when it went through, else the message.
QString otherCopyWrites(const QStringList& statements, const QString& number) {
    const QString name = QStringLiteral("other_copy");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=3000");
        db.setDatabaseName(dbhouse->databasePath());
        db.open();
        db.transaction();
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            q.prepare(sql);
            if (sql.contains('?')) q.addBindValue(number);
            if (error.isEmpty() && !q.exec()) error = q.lastError().text();
        }
        if (error.isEmpty())
            db.commit();
        else
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Every row of the tables a receipt, a payment or a refund touches, for "nothing changed".
QStringList everything() {
    QStringList rows;
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    for (const char* table :
         {"x_djb", "x_djmxb", "x_hkb", "x_dwmcb", "x_spb", "x_tkb", "x_zyb", "x_fzb", "x_tkk"}) {
        q.exec(QString("select * from %1 order by rowid").arg(table));
        while (q.next()) {
            QStringList cells{table};
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join('|');
        }
    }
    return rows;
}

// A write made from a row chosen in a list: the page that lists it, the record listed first (iid
// 1, or receipt 20260101001, beside receipt 20260101002), and what the other copy stores meanwhile:
// a change of the record, or the record gone and its key drawn again by another one, as after a
// restore of an older backup.
struct ListRoad {
    QString name;
    QString page;
    QStringList arrange;
    QStringList changed;
    QStringList givenAgain;
};

QList<ListRoad> listRoads() {
    const QString refund = "insert into x_tkb(iid,djh,drq,xm,bjmc,je,jkfs) "
                           "values(1,'TK26010100001',date('now','localtime'),'%1','%2',50,'现金')";
    const QString item = "insert into x_spb(iid,gg,pyzjh,dj) values(1,'%1','%2',%3)";
    const QString student = "insert into x_dwmcb(iid,dwmc,pyzjh,njmc,bjmc) values(1,'%1','%2','%3','%4')";
    const QString card = "insert into x_tkk(iid,dwmc,bzrxm,pxsxm,drq,bh1,zs) "
                         "values(1,'%1','王老师','张老师',date('now','localtime'),'%2',1)";
    const QString receipt = "insert into x_djb(djh,drq,dwmc,gg1,je1,hjje,sskje,wfkje,shf) "
                            "values('%1',date('now','localtime'),'%2','钢琴',300,300,300,0,'%3')";
    const QString lines =
        "insert into x_djmxb(djh,dwmc,gg,je,shf) "
        "values('20260101001','李明','钢琴',300,'%1'),('20260101002','王五','钢琴',300,'%1')";
    const auto receipts = [&](const QString& shf) {
        return QStringList{receipt.arg("20260101001", "李明", shf), receipt.arg("20260101002", "王五", shf),
                           lines.arg(shf)};
    };
    const QStringList receiptChanged{"update x_djb set sskje=200, wfkje=100 where djh='20260101001'"};
    const auto receiptGivenAgain = [&](const QString& shf) {
        return QStringList{"delete from x_djb where djh='20260101001'",
                           "delete from x_djmxb where djh='20260101001'",
                           receipt.arg("20260101001", "孙七", shf)};
    };
    const ListRoad items{"",
                         "TabSheet3",
                         {item.arg("钢琴", "gq", "300")},
                         {"update x_spb set dj=350 where iid=1"},
                         {"delete from x_spb where iid=1", item.arg("舞蹈", "wd", "200")}};
    ListRoad itemDelete = items, itemChange = items;
    itemDelete.name = "fee item delete";
    itemChange.name = "fee item change";
    ListRoad audit{"audit", "TabSheet2", receipts("否"), receiptChanged, receiptGivenAgain("否")};
    ListRoad auditAll = audit;
    auditAll.name = "audit all";
    ListRoad cancel{"audit cancel", "TabSheet2", receipts("是"), receiptChanged, receiptGivenAgain("是")};
    ListRoad cancelAll = cancel;
    cancelAll.name = "audit cancel all";
    return {
        {"refund delete",
         "TabSheet14",
         {refund.arg("李明", "一班")},
         {"update x_tkb set je=80 where iid=1"},
         {"delete from x_tkb where iid=1", refund.arg("孙七", "二班")}},
        itemDelete,
        itemChange,
        {"student change",
         "TabSheet3",
         {student.arg("李明", "lm", "一年级", "一班")},
         {"update x_dwmcb set lxdh='13900000000' where iid=1"},
         {"delete from x_dwmcb where iid=1", student.arg("孙七", "sq", "二年级", "二班")}},
        {"phrase delete",
         QString(),
         {"insert into x_zyb(iid,zymc) values(1,'交学费'),(2,'交学费补缴')"},
         {"update x_zyb set zymc='交学费（春季）' where iid=1"},
         {"delete from x_zyb where iid=1", "insert into x_zyb(iid,zymc) values(1,'退课')"}},
        {"dictionary delete",
         "TabSheet4",
         {"delete from x_fzb", "insert into x_fzb(iid,bz,nr) values(1,'年级','一年级')"},
         {"update x_fzb set nr='初一' where iid=1"},
         {"delete from x_fzb where iid=1", "insert into x_fzb(iid,bz,nr) values(1,'班级','二班')"}},
        {"card delete",
         "TabSheet7",
         {card.arg("李明", "A1")},
         {"update x_tkk set bh1='B7' where iid=1"},
         {"delete from x_tkk where iid=1", card.arg("孙七", "C3")}},
        audit,
        auditAll,
        cancel,
        cancelAll,
    };
}
} // namespace

class TestStalePages : public TestCases {
    Q_OBJECT
    std::unique_ptr<PageSession> s;
    TestEnv* env = nullptr;
    EntryPage* entry = nullptr;

    void start() {
        s = std::make_unique<PageSession>();
        env = &s->env;
        env->copyReports();
        entry = s->w->entryPage();
    }
    // A receipt typed and saved on the entry page: one line, its first payment; its number.
    QString saveNew(const QString& student, const QString& received) {
        s->open("TabSheet1");
        const QString number = entry->header().number->text();
        entry->header().student->setText(student);
        entry->header().className->setCurrentText("一班");
        entry->line(1).name->setText("钢琴");
        entry->line(1).quantity->setText("1");
        entry->line(1).price->setText("300");
        entry->header().received->setText(received);
        [&] { QVERIFY(FeebookApplication::guarded([this] { entry->BitBtn3Click(); })); }();
        env->ui.clear();
        return number;
    }
    // 单据查询 shown (which lists the receipts) and "修改或重打印" on its first row.
    bool reload(bool query = true) {
        ReceiptQueryPage* q = s->w->receiptQueryPage();
        if (query) s->open("TabSheet2");
        return FeebookApplication::guarded([q] { q->BitBtn15Click(); });
    }
    bool saveOnPage(const QString& received) {
        entry->header().received->setText(received);
        return FeebookApplication::guarded([this] { entry->BitBtn3Click(); });
    }
    // 打印并保存, then Print in the preview; true when the receipt was printed.
    bool printAndSave(const QString& received) {
        entry->header().received->setText(received);
        const QString pdf = env->path(QString("print%1.pdf").arg(++m_prints));
        env->ui.dialogs.enqueue([this, pdf](QDialog* d) {
            env->ui.printDialogs.enqueue(printToPdf(pdf));
            FeebookApplication::guarded([d] { qobject_cast<ReportPreview*>(d)->PreviewPrint(); });
            return int(QDialog::Rejected);
        });
        FeebookApplication::guarded([this] { entry->BitBtn2Click(); });
        return QFile::exists(pdf);
    }
    double received(const QString& number) const {
        return env->scalar("select sskje from x_djb where djh=?", {number}).toDouble();
    }
    int m_prints = 0;

    // The road's write, from the first row of its list; otherCopy runs once the list is read.
    void writeFromList(const QString& road, const std::function<void()>& otherCopy) {
        if (road == "phrase delete") {
            QLineEdit field(QStringLiteral("交"));
            queueDialog<TFormdczyxx>(env->ui, [&](TFormdczyxx* picker) {
                namedChild<DbGrid>(picker, "DBGrid1")
                    ->setCurrentIndex(namedChild<DbGrid>(picker, "DBGrid1")->model()->index(0, 0));
                otherCopy();
                namedChild<QPushButton>(picker, "BitBtn3")->click();
                namedChild<QPushButton>(picker, "BitBtn2")->click();
            });
            SummaryPhraseLookup(&field, s->w);
            return;
        }
        otherCopy();
        ReceiptQueryPage* query = s->w->receiptQueryPage();
        const auto guarded = [](const std::function<void()>& action) { FeebookApplication::guarded(action); };
        if (road == "refund delete" || road == "fee item delete" || road == "card delete")
            env->ui.answers.enqueue(true);
        if (road == "refund delete") s->press("BitBtn95");
        if (road == "fee item delete") s->press("BitBtn22");
        if (road == "card delete") s->press("BitBtn41");
        if (road == "dictionary delete") s->press("BitBtn50");
        if (road == "fee item change") {
            queueDialog<TFormxgnr>(env->ui, [](TFormxgnr* d) {
                namedChild<QLineEdit>(d, "Edit2")->setText("320");
                namedChild<QPushButton>(d, "BitBtn1")->click();
            });
            s->press("BitBtn69");
        }
        if (road == "student change") {
            queueDialog<TFormxgxs>(env->ui, [](TFormxgxs* d) {
                namedChild<QLineEdit>(d, "Edit89")->setText("13800000000");
                namedChild<QPushButton>(d, "BitBtn1")->click();
            });
            s->press("BitBtn68");
        }
        if (road == "audit") guarded([query] { query->N1Click(); });
        if (road == "audit all") guarded([query] { query->N3Click(); });
        if (road == "audit cancel") guarded([query] { query->MenuItem1Click(); });
        if (road == "audit cancel all") guarded([query] { query->MenuItem3Click(); });
    }

protected:
    void beforeCase() override { s.reset(); }
    void afterCase() override {
        if (s) QVERIFY2(env->ui.unexpected.isEmpty(), qPrintable(env->ui.unexpected.join(", ")));
        s.reset();
    }

private slots:

    // A reloads a receipt; meanwhile another copy changes it, clears it, or clears it and gives its
    // number to another student's receipt. A's save stores nothing and says so; the page keeps it.
    void reloadedReceiptChangedElsewhere_data() {
        QTest::addColumn<QStringList>("otherCopy"); // '?' is the receipt's number
        QTest::addColumn<bool>("print");
        const QStringList savedAgain{"update x_hkb set hkje=300 where qkdh=?",
                                     "update x_djb set sskje=300, wfkje=0 where djh=?"};
        const QStringList cleared{"delete from x_djb where djh=?", "delete from x_djmxb where djh=?",
                                  "delete from x_hkb where qkdh=?"};
        const QStringList givenAgain =
            cleared + QStringList{"insert into x_djb(djh,drq,dwmc,gg1,hjje,sskje,wfkje) "
                                  "values(?,date('now','localtime'),'孙七','舞蹈',200,200,0)",
                                  "insert into x_djmxb(djh,dwmc,gg,je) values(?,'孙七','舞蹈',200)",
                                  "insert into x_hkb(zddh,qkdh,khmc,bz,hkje) "
                                  "values('HK00000000100001',?,'孙七','应收款',200)"};
        const QStringList repaid{"insert into x_hkb(zddh,qkdh,khmc,bz,hkje) "
                                 "values('HK00000000100009',?,'赵六','应收款补交',20)",
                                 "update x_djb set sskje=sskje+20, wfkje=wfkje-20 where djh=?"};
        QTest::newRow("saved again with 300 received") << savedAgain << false;
        QTest::newRow("a repayment stored") << repaid << false;
        QTest::newRow("cleared") << cleared << false;
        QTest::newRow("number given to another receipt") << givenAgain << false;
        QTest::newRow("number given again, print and save") << givenAgain << true;
    }
    void reloadedReceiptChangedElsewhere() {
        QFETCH(QStringList, otherCopy);
        QFETCH(bool, print);
        start();
        const QString number = saveNew("赵六", "100");
        QVERIFY(reload());
        QCOMPARE(entry->header().student->text(), QString("赵六"));
        QCOMPARE(otherCopyWrites(otherCopy, number), QString());
        const QStringList stored = everything();

        QVERIFY(print ? !printAndSave("50") : !saveOnPage("50"));
        QCOMPARE(env->ui.texts(), QStringList{ReceiptChanged});
        QCOMPARE(everything(), stored);
        QCOMPARE(entry->header().number->text(), number);
        QCOMPARE(entry->header().student->text(), QString("赵六"));
        QCOMPARE(entry->header().received->text(), QString("50"));
        QCOMPARE(entry->line(1).name->text(), QString("钢琴"));
    }

    // What this copy stored itself is what it read: saved twice from the list as it was read, and
    // printed and saved from the preview, the receipt takes each change.
    void ownChangesCountAsRead() {
        start();
        const QString number = saveNew("赵六", "100");
        QVERIFY(reload());
        QVERIFY(saveOnPage("150"));
        QCOMPARE(received(number), 150.0);
        // The list still shows the receipt as it was before this copy saved it.
        QCOMPARE(dbhouse->qdjcx->asFloat("sskje"), 100.0);
        QVERIFY(reload(false));
        QVERIFY(saveOnPage("200"));
        QCOMPARE(received(number), 200.0);
        QVERIFY(reload());
        QVERIFY(printAndSave("250"));
        QCOMPARE(received(number), 250.0);
        QCOMPARE(env->ui.texts(), QStringList());
        QCOMPARE(env->count("x_djb"), 1);
        QCOMPARE(env->count("x_hkb"), 1);
    }

    // The repayment dialog opened on a receipt that another copy then changed, or cleared and gave
    // its number to another student: nothing is stored, the dialog stays open with the payment.
    void repaymentOnAReceiptChangedElsewhere_data() {
        QTest::addColumn<QStringList>("otherCopy");
        QTest::newRow("number given to another receipt")
            << QStringList{"delete from x_djb where djh=?", "delete from x_djmxb where djh=?",
                           "delete from x_hkb where qkdh=?",
                           "insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje) "
                           "values(?,date('now','localtime'),'C3_1',100,100,0)"};
        QTest::newRow("its total changed") << QStringList{"update x_djb set hjje=400, wfkje=300 where djh=?"};
    }
    void repaymentOnAReceiptChangedElsewhere() {
        QFETCH(QStringList, otherCopy);
        start();
        const QString number = saveNew("C1_1", "100");
        ReceivablesPage* page = s->w->receivablesPage();
        s->open("TabSheet9");
        s->press("BitBtn51");
        QCOMPARE(dbhouse->qyscx->asText("djh"), number);
        QStringList stored;
        bool stayed = false;
        queueDialog<TFormxzhk>(env->ui, [&](TFormxzhk* d) {
            QCOMPARE(otherCopyWrites(otherCopy, number), QString());
            stored = everything();
            namedChild<QLineEdit>(d, "Edit9")->setText("101");
            env->ui.answers.enqueue(true);
            QVERIFY(!FeebookApplication::guarded([d] { d->BitBtn2Click(); }));
            stayed =
                d->result() == 0 && !d->paymentStored() && namedChild<QLineEdit>(d, "Edit9")->text() == "101";
            namedChild<QPushButton>(d, "BitBtn3")->click();
        });
        page->BitBtn54Click();
        QCOMPARE(env->ui.texts(), (QStringList{"您确定要保存还款吗？", ReceiptChanged}));
        QVERIFY(stayed);
        QCOMPARE(everything(), stored);
    }

    // A payment deleted from the list after another copy changed it, or cleared it and stored
    // another payment under its number: nothing is deleted or moved.
    void deletingAPaymentChangedElsewhere_data() {
        QTest::addColumn<QString>("otherCopy");
        QTest::newRow("its amount changed") << "update x_hkb set hkje=250 where zddh=?";
        QTest::newRow("its number given to another payment")
            << "update x_hkb set qkdh='20000101001', khmc='孙七', hkje=80 where zddh=?";
    }
    void deletingAPaymentChangedElsewhere() {
        QFETCH(QString, otherCopy);
        start();
        saveNew("赵六", "100");
        s->open("TabSheet9");
        s->press("BitBtn51");
        const QString zddh = dbhouse->qhkmxcx->asText("zddh");
        QCOMPARE(otherCopyWrites({otherCopy}, zddh), QString());
        const QStringList stored = everything();
        env->ui.answers.enqueue(true);
        QVERIFY(!FeebookApplication::guarded([this] { s->w->receivablesPage()->BitBtn58Click(); }));
        QCOMPARE(env->ui.lastText(), QString("该收款记录已被其他用户修改，请重新查询后再操作。"));
        QCOMPARE(everything(), stored);
    }

    // A delete, a change or an audit made from a list after another copy changed the row, or removed
    // it and gave its key to another record: nothing is written and the user is told. The row as
    // listed, the same in every column, is written as before.
    void writesFromAListRowChangedElsewhere_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("otherCopy"); // "changed", "given again" or "nothing"
        for (const ListRoad& road : listRoads())
            for (const char* other : {"changed", "given again", "nothing"})
                QTest::newRow(qPrintable(road.name + ", " + other)) << road.name << QString(other);
    }
    void writesFromAListRowChangedElsewhere() {
        QFETCH(QString, road);
        QFETCH(QString, otherCopy);
        ListRoad r;
        for (const ListRoad& each : listRoads())
            if (each.name == road) r = each;
        start();
        for (const QString& sql : r.arrange)
            env->exec(sql);
        if (!r.page.isEmpty()) s->open(r.page);
        const QStringList statements = otherCopy == "changed"       ? r.changed
                                       : otherCopy == "given again" ? r.givenAgain
                                                                    : QStringList();
        QStringList stored;
        writeFromList(road, [&] {
            QCOMPARE(otherCopyWrites(statements, QString()), QString());
            stored = everything();
        });
        QVERIFY(!stored.isEmpty());
        if (statements.isEmpty()) {
            QVERIFY2(!env->ui.texts().contains(ListedRowChanged), qPrintable(env->ui.texts().join(", ")));
            QVERIFY(everything() != stored);
            return;
        }
        QCOMPARE(env->ui.lastText(), ListedRowChanged);
        QCOMPARE(everything(), stored);
    }

    // A refund opened with 修改, changed meanwhile by another copy or deleted and its number given
    // to another refund: the change is not stored, the dialog stays open with what was typed.
    void changingARefundChangedElsewhere_data() {
        QTest::addColumn<QStringList>("otherCopy");
        QTest::newRow("its amount changed") << QStringList{"update x_tkb set je=80 where djh=?"};
        QTest::newRow("its number given to another refund")
            << QStringList{"delete from x_tkb where djh=?",
                           "insert into x_tkb(djh,drq,xm,je) values(?,date('now','localtime'),'孙七',30)"};
    }
    void changingARefundChangedElsewhere() {
        QFETCH(QStringList, otherCopy);
        start();
        const QString djh = "TK24010500007";
        env->exec(
            "insert into x_tkb(djh,drq,xm,bjmc,je,jkfs) values(?,date('now','localtime'),'王五','一班',50,"
            "'现金')",
            {djh});
        RefundPage* page = s->w->refundPage();
        s->open("TabSheet14");
        QStringList stored;
        bool stayed = false;
        queueDialog<TFormxzysk>(env->ui, [&](TFormxzysk* d) {
            QCOMPARE(otherCopyWrites(otherCopy, djh), QString());
            stored = everything();
            namedChild<QLineEdit>(d, "Edit9")->setText("60");
            QVERIFY(!FeebookApplication::guarded([d] { d->BitBtn6Click(); }));
            stayed = d->result() == 0 && namedChild<QLineEdit>(d, "Edit9")->text() == "60";
            namedChild<QPushButton>(d, "BitBtn7")->click();
        });
        QVERIFY(FeebookApplication::guarded([page] { page->BitBtn94Click(); }));
        QCOMPARE(env->ui.texts(), QStringList{"该退款记录已被其他用户修改，请重新查询后再操作。"});
        QVERIFY(stayed);
        QCOMPARE(everything(), stored);
    }
};

FEEBOOK_TEST_MAIN(TestStalePages)
#include "tst_stalepages.moc"
