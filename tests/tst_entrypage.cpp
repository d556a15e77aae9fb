#include "EntryPage.h"
#include "TFormmain.h"
#include "TestEnv.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TestEntryPage : public QObject {
    Q_OBJECT
private slots:
    void pageHoldsEveryControlUnderItsName()
    {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        EntryPage* page = w->entryPage();
        QCOMPARE(page->objectName(), QString("TabSheet1"));

        QStringList shown = {"Edit1", "Edit45", "Edit2", "BitBtn5", "Edit78", "Edit79", "Edit93", "cbxq",
                             "ComboBox10", "ComboBox11", "ComboBox12", "ComboBox17", "Memo1", "Edit46", "Edit101",
                             "BitBtn73", "Edit102", "ComboBox25", "ComboBox2", "ComboBox3", "BitBtn1", "BitBtn2",
                             "BitBtn3", "BitBtn23", "BitBtn4", "Label24", "Label28"};
        QStringList hidden = {"ComboBox1", "Edit60", "Edit55", "Edit90", "Memo2", "comje", "prt", "onlysave", "bini",
                              "BitBtn25", "BitBtn26", "BitBtn16"};
        for (int k = 1; k <= EntryPage::LineCount; ++k) {
            const EntryPage::ReceiptLine& l = page->line(k);
            QStringList& main = k <= 6 ? shown : hidden;
            main << l.name->objectName() << l.quantity->objectName() << l.price->objectName()
                 << l.amount->objectName();
            if (k <= 6)
                main << l.pick->objectName() << l.discount->objectName();
            hidden << l.spec->objectName() << l.remark->objectName() << l.unit->objectName();
        }
        QCOMPARE(page->line(6).discount->objectName(), QString("Edit99"));
        QCOMPARE(page->line(8).amount->objectName(), QString("Edit74"));
        for (const QString& name : shown) {
            auto* c = page->findChild<QWidget*>(name);
            QVERIFY2(c, qPrintable(name));
            QVERIFY2(!c->isHidden(), qPrintable(name));
        }
        for (const QString& name : hidden) {
            auto* c = page->findChild<QWidget*>(name);
            QVERIFY2(c, qPrintable(name));
            QVERIFY2(c->isHidden(), qPrintable(name));
        }
        QVERIFY(page->Edit45->isReadOnly());
        QVERIFY(page->Edit46->isReadOnly());
        QCOMPARE(page->Label24->text(), QString("提示：输入好数据后，直接回车光标自动往下移动"));
        QCOMPARE(page->ComboBox1->itemText(1), QString("出库单"));
    }
};

FEEBOOK_TEST_MAIN(TestEntryPage)
#include "tst_entrypage.moc"
