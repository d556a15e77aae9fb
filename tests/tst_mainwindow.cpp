#include "DbGrid.h"
#include "TFormmain.h"
#include "TGlobal.h"
#include "Tdbhouse.h"
#include "TestEnv.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWheelEvent>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsLoggedInWithFourteenPagesTwelveTabs()
    {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        QCOMPARE(w->pg1->count(), 14);
        QStringList visible;
        for (int i = 0; i < w->pg1->count(); ++i)
            if (w->pg1->isTabVisible(i))
                visible << w->pg1->tabText(i);
        QCOMPARE(visible, (QStringList{"单据录入", "单据查询", "单据明细查询", "数据汇总统计", "应收款管理",
                                       "年级班级收费统计", "财务对账查询", "按收费项目统计", "收款方式金额统计",
                                       "基础数据", "在线帮助", "退款管理"}));
        QVERIFY(!w->pg1->isTabVisible(w->pg1->indexOf(w->findChild<QWidget*>("TabSheet7"))));
        QVERIFY(!w->pg1->isTabVisible(w->pg1->indexOf(w->findChild<QWidget*>("TabSheet8"))));
        QCOMPARE(w->pg1->currentWidget()->objectName(), QString("TabSheet1"));
        QCOMPARE(CurrentOperator, QString("086"));
        QCOMPARE(w->Memo2->toPlainText(), QString("所有\n"));
        QVERIFY(w->Timer3->isActive());
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QString back30 = QDate::currentDate().addDays(-30).toString("yyyy-MM-dd");
        QCOMPARE(w->control<QLineEdit>("Edit49")->text(), back30);
        QCOMPARE(w->control<QLineEdit>("Edit50")->text(), today);
        QCOMPARE(w->control<QLineEdit>("Edit112")->text(), today);
        QCOMPARE(w->control<QLineEdit>("Edit113")->text(), today);
        QCOMPARE(w->control<QComboBox>("ComboBox26")->currentText(), QString("所有"));
        QCOMPARE(w->control<QComboBox>("ComboBox26")->itemText(0), QString("所有"));
        QCOMPARE(AppGlobal->strautopath, env.folder() + "backup");
        QVERIFY(QFile::exists(env.path("Feebook.ini")));
    }
};

FEEBOOK_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
