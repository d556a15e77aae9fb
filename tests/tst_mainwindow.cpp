/*
 * Tests the main window that env.startMainWindow opens after logging in. It covers the window's
 * tab pages and the two hidden ones, the values fields take when a page is switched to, the ways
 * keys, the wheel and code move between pages, the wheel handling of listed grids, numbered first
 * columns, the global reset, and sizing for a small screen. Widgets are reached by object name
 * through namedChild and findChild, so renaming one breaks these tests. Pages are switched through
 * pg1, so each page's switch-time setup runs as it does for a user.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/TGlobal.h"
#include "frame/TFormmain.h"
#include "pages/login/TFormdl.h"
#include "pages/login/TFormmmxg.h"
#include "pages/support/TFormzxbz.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {
// Finds a page, or any other widget, by object name anywhere under the window.
QWidget* page(TFormmain* w, const char* name) {
    return w->findChild<QWidget*>(name);
}
} // namespace

class TestMainWindow : public TestCases {
    Q_OBJECT
private slots:
    void startsLoggedInWithFourteenPagesTwelveTabs() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        // pg1 holds 14 pages, but only 12 tabs are visible: TabSheet7 and TabSheet8 stay hidden.
        QCOMPARE(namedChild<QTabWidget>(w, "pg1")->count(), 14);
        QStringList visible;
        for (int i = 0; i < namedChild<QTabWidget>(w, "pg1")->count(); ++i)
            if (namedChild<QTabWidget>(w, "pg1")->isTabVisible(i))
                visible << namedChild<QTabWidget>(w, "pg1")->tabText(i);
        QCOMPARE(visible, (QStringList{"单据录入", "单据查询", "单据明细查询", "数据汇总统计", "应收款管理",
                                       "年级班级收费统计", "财务对账查询", "按收费项目统计",
                                       "收款方式金额统计", "基础数据", "在线帮助", "退款管理"}));
        QVERIFY(!namedChild<QTabWidget>(w, "pg1")->isTabVisible(
            namedChild<QTabWidget>(w, "pg1")->indexOf(w->findChild<QWidget*>("TabSheet7"))));
        QVERIFY(!namedChild<QTabWidget>(w, "pg1")->isTabVisible(
            namedChild<QTabWidget>(w, "pg1")->indexOf(w->findChild<QWidget*>("TabSheet8"))));
        // The start leaves TabSheet1 current, with the administrator 086 logged in.
        QCOMPARE(namedChild<QTabWidget>(w, "pg1")->currentWidget()->objectName(), QString("TabSheet1"));
        QCOMPARE(CurrentOperator, QString("086"));
        // The administrator's permission text "所有|" is shown as "所有\n".
        QCOMPARE(namedChild<QPlainTextEdit>(w, "Memo2")->toPlainText(), QString("所有\n"));
        QVERIFY(namedChild<QTimer>(w, "Timer3")->isActive());
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QString back30 = QDate::currentDate().addDays(-30).toString("yyyy-MM-dd");
        // Edit49 starts 30 days before today; Edit50, Edit112 and Edit113 start at today, all
        // formatted as yyyy-MM-dd.
        QCOMPARE(namedChild<QLineEdit>(w, "Edit49")->text(), back30);
        QCOMPARE(namedChild<QLineEdit>(w, "Edit50")->text(), today);
        QCOMPARE(namedChild<QLineEdit>(w, "Edit112")->text(), today);
        QCOMPARE(namedChild<QLineEdit>(w, "Edit113")->text(), today);
        QCOMPARE(namedChild<QComboBox>(w, "ComboBox26")->currentText(), QString("所有"));
        QCOMPARE(namedChild<QComboBox>(w, "ComboBox25")->currentText(), QString());
        // ComboBox25 holds one item for each x_fzb row with bz='收款方式' and has nothing selected.
        // ComboBox26 starts on its first item "所有".
        QCOMPARE(namedChild<QComboBox>(w, "ComboBox25")->count(), env.count("x_fzb", "bz='收款方式'"));
        QCOMPARE(namedChild<QComboBox>(w, "ComboBox26")->itemText(0), QString("所有"));
        // The backup path is the env folder plus "backup", and the start writes Feebook.ini.
        QCOMPARE(AppGlobal->strautopath, env.folder() + "backup");
        QVERIFY(QFile::exists(env.path("Feebook.ini")));
    }

    void errorLateInTheShowingSequenceStillLeavesTheWindowInUse() {
        TestEnv env;
        // The day's receipt numbers are used up: the new receipt of the sequence refuses.
        env.exec("insert into x_djb(djh) values(?)",
                 {"20" + QDate::currentDate().toString("yyMMdd") + "999"});
        TFormmain* w = env.startMainWindow();
        // The start shows exactly that one message, yet the operator stays logged in and Timer3
        // runs.
        QCOMPARE(env.ui.texts().size(), 1);
        QVERIFY(env.ui.lastText().contains(QStringLiteral("已用完")));
        QCOMPARE(CurrentOperator, QString("086"));
        QVERIFY(namedChild<QTimer>(w, "Timer3")->isActive());
    }

    void settingsPageShowsStoredValuesWithoutWritingThem() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        // Sets the globals after the start, so only the page switch below can put them into the
        // fields.
        AppGlobal->strdydx = "3";
        AppGlobal->strbtr = "培训学校收据";
        namedChild<QLineEdit>(w, "Edit107")->setText("typed, not saved");
        namedChild<QLineEdit>(w, "Edit110")->setText("typed");
        QFile ini(env.path("Feebook.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // Keeps the ini bytes to prove the switch writes nothing back.
        const QByteArray onDisk = ini.readAll();
        ini.close();
        // Switching to TabSheet4 refills Edit107 and Edit110 from AppGlobal, dropping the typed
        // text, checks rrbb2 for strdydx "3", and opens qcs.
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, "TabSheet4")); // as the user switches
        QVERIFY(namedChild<QRadioButton>(w, "rrbb2")->isChecked());
        QCOMPARE(namedChild<QLineEdit>(w, "Edit107")->text(), QString("培训学校收据"));
        QCOMPARE(namedChild<QLineEdit>(w, "Edit110")->text(), AppGlobal->strjxz1);
        QVERIFY(dbhouse->qcs->active());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), onDisk);

        AppGlobal->strdydx = "";
        // Leaving the page first is needed because setting the page that is already current emits
        // no change, so the setup would not run again. With strdydx empty, rrbb4 is checked.
        namedChild<QTabWidget>(w, "pg1")->setCurrentIndex(0);
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, "TabSheet4"));
        QVERIFY(namedChild<QRadioButton>(w, "rrbb4")->isChecked());
    }

    void pageSwitchInitialisation() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        // Switching to TabSheet9 sets Edit105 to 60 days before today.
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, "TabSheet9"));
        QCOMPARE(namedChild<QLineEdit>(w, "Edit105")->text(),
                 QDate::currentDate().addDays(-60).toString("yyyy-MM-dd"));
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, "TabSheet1"));
        // TabSheet3 opens qzg, which holds only the administrator's row.
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, "TabSheet3"));
        QVERIFY(dbhouse->qzg->active());
        QCOMPARE(dbhouse->qzg->recordCount(), 1);
    }

    // What a run leaves behind does not reach the next one: the globals of every floor, the
    // windows' and the frame's too, go back to their start.
    void resetGlobalsReachesEveryFloor() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        Tdbhouse* data = dbhouse;
        TGlobal* settings = AppGlobal;
        const QString folder = AppPaths::programFolder();
        // Keeps the original Pause so the reset can be shown to put it back. AfterDisconnect and
        // Pause are replaced by no-ops for the same purpose.
        const auto pause = TFormzxbz::Pause;
        TFormmain::AfterDisconnect = [] {};
        TFormzxbz::Pause = [](int) {};
        QVERIFY(IsAdministrator && Formdl && Formmmxg);
        // The environment takes its own back, whatever the checks find.
        struct Restore {
            // Each field holds a global from before the reset. The destructor runs when the test
            // leaves, even when a failed check returns early.
            TFormmain* w;
            TFormdl* login = Formdl;
            TFormmmxg* password = Formmmxg;
            Tdbhouse* data;
            TGlobal* settings;
            QString folder;
            // Puts the window, the dialogs, the data, the settings and the program folder back so
            // the env's teardown finds its own objects, and sets the low-cost hashing again.
            ~Restore() {
                Formmain = w;
                Formdl = login;
                Formmmxg = password;
                dbhouse = data;
                AppGlobal = settings;
                AppPaths::setProgramFolder(folder, "Feebook");
                PasswordHash::setLowCost(true);
            }
        } restore{w, Formdl, Formmmxg, data, settings, folder};

        // The reset clears every pointer, the disconnect hook and the login state. It also
        // restores Pause and sets CurrentPermissions back to "所有|", not to empty.
        ResetGlobals();
        QVERIFY(!Formmain && !Formdl && !Formmmxg && !dbhouse && !AppGlobal);
        QVERIFY(!TFormmain::AfterDisconnect);
        QVERIFY(TFormzxbz::Pause == pause);
        QVERIFY(!IsAdministrator && CurrentOperator.isEmpty());
        QCOMPARE(CurrentPermissions, QString("所有|"));
        // The program folder is changed by the reset.
        QVERIFY(AppPaths::programFolder() != folder);
    }

    void hiddenPagesAreOutOfTheUsersReach_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // In each row, from and to are the visible neighbours on either side of the hidden pages,
        // and the movement must pass over the hidden pages.
        QTest::newRow("Ctrl+Tab") << "Ctrl+Tab"
                                  << "TabSheet9"
                                  << "TabSheet10";
        QTest::newRow("Ctrl+Shift+Tab") << "Ctrl+Shift+Tab"
                                        << "TabSheet10"
                                        << "TabSheet9";
        QTest::newRow("wheel turned down over the tabs") << "wheel down"
                                                         << "TabSheet9"
                                                         << "TabSheet10";
        QTest::newRow("wheel turned up over the tabs") << "wheel up"
                                                       << "TabSheet10"
                                                       << "TabSheet9";
        QTest::newRow("Right on the tab bar") << "Right"
                                              << "TabSheet9"
                                              << "TabSheet10";
        QTest::newRow("Left on the tab bar") << "Left"
                                             << "TabSheet10"
                                             << "TabSheet9";
    }
    void hiddenPagesAreOutOfTheUsersReach() {
        QFETCH(QString, road);
        QFETCH(QString, from);
        QFETCH(QString, to);
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        // Keys and wheel events need a shown, exposed window with focus on the tab bar.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(w->findChild<QWidget*>(from));
        // These fields are emptied so the checks below can tell which page's setup ran.
        for (const char* name : {"Edit84", "Edit92", "Edit105"})
            namedChild<QLineEdit>(w, name)->clear();
        QTabBar* tabs = namedChild<QTabWidget>(w, "pg1")->tabBar();
        tabs->setFocus();
        QTRY_VERIFY(tabs->hasFocus());
        if (road.startsWith("Ctrl")) {
            const bool back = road.contains("Shift");
            // Ctrl+Tab goes to pg1 itself. Backward movement is sent as Key_Backtab with Shift
            // held.
            QTest::keyClick(namedChild<QTabWidget>(w, "pg1"), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        } else if (road.startsWith("wheel")) {
            // One wheel notch of 120 over the centre of the current tab. A negative delta is a
            // turn downward and moves forward.
            const QPointF at = tabs->tabRect(tabs->currentIndex()).center();
            QWheelEvent turn(at, tabs->mapToGlobal(at), QPoint(),
                             QPoint(0, road.endsWith("down") ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            // sendEvent delivers at once, so the page has changed before the checks below.
            QApplication::sendEvent(tabs, &turn);
        } else {
            QTest::keyClick(tabs, road == "Right" ? Qt::Key_Right : Qt::Key_Left);
        }
        // The neighbour beyond the hidden pages is reached and set up; the hidden ones are passed by.
        QCOMPARE(namedChild<QTabWidget>(w, "pg1")->currentWidget()->objectName(), to);
        // The target page's setup filled its date field, while Edit84 stays empty and qtk stays
        // closed, so no setup ran for the pages passed by.
        QVERIFY(!namedChild<QLineEdit>(w, to == "TabSheet10" ? "Edit92" : "Edit105")->text().isEmpty());
        QVERIFY(namedChild<QLineEdit>(w, "Edit84")->text().isEmpty());
        QVERIFY(!dbhouse->qtk->active());
    }

    void codeStillShowsTheHiddenPages() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        for (const char* name : {"TabSheet7", "TabSheet8"}) {
            // Code can make a hidden page current, and the page is enabled, yet its tab stays
            // invisible.
            namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, name));
            QCOMPARE(namedChild<QTabWidget>(w, "pg1")->currentWidget()->objectName(), QString(name));
            QVERIFY(namedChild<QTabWidget>(w, "pg1")->currentWidget()->isEnabled());
            QVERIFY(!namedChild<QTabWidget>(w, "pg1")->isTabVisible(
                namedChild<QTabWidget>(w, "pg1")->currentIndex()));
        }
    }

    void wheelMovesTheFocusedListedGridByOneRow() {
        TestEnv env;
        // Five x_spb rows give the grid room to move both down and up.
        for (int i = 0; i < 5; ++i)
            env.exec("insert into x_spb(gg, dj) values(?, 1)", {QString("item%1").arg(i)});
        TFormmain* w = env.startMainWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(page(w, "TabSheet3"));
        // DBGrid3 on TabSheet3 follows the rows of qcp, which starts at row 0.
        DbGrid* grid = w->findChild<DbGrid*>("DBGrid3");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(dbhouse->qcp->currentRow(), 0);
        auto wheel = [&](QWidget* target, int delta) {
            QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &e);
        };
        // A delta of -360 moves one row down, not three. Each event moves one row in the direction
        // of its sign: -120 goes from 1 to 2 and +120 goes back to 1.
        wheel(grid->viewport(), -360); // three notches at once: still one row
        QCOMPARE(dbhouse->qcp->currentRow(), 1);
        wheel(grid->viewport(), -120);
        QCOMPARE(dbhouse->qcp->currentRow(), 2);
        wheel(grid->viewport(), 120);
        QCOMPARE(dbhouse->qcp->currentRow(), 1);
        // A sideways turn is no wheel message of the hook.
        QWheelEvent sideways(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                             QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A purely horizontal delta leaves the row where it is.
        QApplication::sendEvent(grid->viewport(), &sideways);
        QCOMPARE(dbhouse->qcp->currentRow(), 1);

        // The operator grid is not in the list: the wheel keeps its own behaviour.
        DbGrid* operators = w->findChild<DbGrid*>("DBGrid4");
        operators->setFocus();
        QTRY_VERIFY(operators->hasFocus());
        // DBGrid4 is not in wheelGrids, so the window does not move its row and qzg stays at row
        // 0.
        QVERIFY(!w->wheelGrids().contains(operators));
        wheel(operators->viewport(), -120);
        QCOMPARE(dbhouse->qzg->currentRow(), 0);
    }

    void rowNumbersArePaintedInTheFirstColumn() {
        TestEnv env;
        TFormmain* w = env.startMainWindow();
        const QStringList numbered{"DBGrid1", "DBGrid5", "DBGrid10", "DBGrid12", "DBGrid16", "DBGrid2"};
        for (const QString& name : numbered) {
            DbGrid* g = w->findChild<DbGrid*>(name);
            // Each of these grids has row numbers, with header "序号" on column 0.
            QVERIFY2(g && g->hasRowNumbers(), qPrintable(name));
            QCOMPARE(g->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("序号"));
        }
        env.exec("insert into x_dwmcb(dwmc) values('甲'), ('乙')");
        dbhouse->qdw->setSql("select * from x_dwmcb order by iid ");
        dbhouse->qdw->open();
        DbGrid* g = w->findChild<DbGrid*>("DBGrid2");
        QCOMPARE(g->model()->rowCount(), 2);
        // Paints column 0 of a row through a delegate into a 60x20 image, so the images can be
        // compared.
        auto paintCell = [&](QAbstractItemDelegate* d, int row) {
            QImage img(60, 20, QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            QStyleOptionViewItem opt;
            opt.rect = img.rect();
            opt.palette = g->palette();
            d->paint(&p, opt, g->model()->index(row, 0));
            return img;
        };
        QStyledItemDelegate plain;
        QAbstractItemDelegate* numbers = g->itemDelegateForColumn(0);
        // The numbering delegate paints differently from a plain one and differently for rows 0
        // and 1.
        QVERIFY(paintCell(numbers, 0) != paintCell(&plain, 0));
        QVERIFY(paintCell(numbers, 0) != paintCell(numbers, 1)); // "1" and "2"
        // The number is the row's position in the result: a new query starts again at 1.
        dbhouse->qdw->setSql("select * from x_dwmcb where dwmc='乙' ");
        dbhouse->qdw->open();
        QCOMPARE(g->model()->rowCount(), 1);
    }

    // A 1024x768 screen, less the window's frame and a task bar, holds every page, also when the
    // lists hold long names; and the window, until it is maximised or when the user restores it,
    // takes no more than its screen offers unless its pages need more.
    void everyPageFitsASmallScreen() {
        TestEnv env;
        // A long name is put into every x_fzb kind the pages list and into x_spb, so the lists
        // widen with it.
        const QString longName = QStringLiteral("北京市海淀区中关村第三实验小学少儿英语口语提高班周末");
        for (const char* kind : {"学校", "年级", "班级", "学期", "收款方式"})
            env.exec("insert into x_fzb(bz,nr) values(?,?)", {QString::fromUtf8(kind), longName});
        env.exec("insert into x_spb(gg) values(?)", {longName});
        TFormmain* w = env.startMainWindow();
        w->show();
        // Lists size themselves when first shown.
        for (int i = 0; i < namedChild<QTabWidget>(w, "pg1")->count(); ++i)
            namedChild<QTabWidget>(w, "pg1")->setCurrentIndex(i);

        // The room is the part of a 1024x768 screen left over once a window frame and a task bar
        // are taken out.
        const QSize room(1010, 700);
        auto fits = [&room](QWidget* widget) {
            // minimumSizeHint is the least size the layouts accept. A page or window passes when
            // both its width and height fit the room.
            const QSize need = widget->minimumSizeHint();
            return std::pair(
                need.width() <= room.width() && need.height() <= room.height(),
                QString("%1 needs %2x%3").arg(widget->objectName()).arg(need.width()).arg(need.height()));
        };
        for (int i = 0; i < namedChild<QTabWidget>(w, "pg1")->count(); ++i) {
            const auto [ok, need] = fits(namedChild<QTabWidget>(w, "pg1")->widget(i));
            QVERIFY2(ok, qPrintable(need));
        }
        const auto [ok, need] = fits(w);
        QVERIFY2(ok, qPrintable(need));

        const QSize screen = w->screen()->availableGeometry().size();
        const QSize least = w->minimumSizeHint();
        // Each side of the window may exceed the available screen only as far as its own minimum
        // needs. For example, with 1366 available and a minimum of 1000, the width must be at most
        // 1366.
        QVERIFY2(w->width() <= qMax(screen.width(), least.width()) &&
                     w->height() <= qMax(screen.height(), least.height()),
                 qPrintable(QString("%1x%2").arg(w->width()).arg(w->height())));
    }
};

FEEBOOK_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
