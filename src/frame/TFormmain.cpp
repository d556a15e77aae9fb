#include "frame/TFormmain.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "core/text/StringList.h"
#include "frame/SettingsPage.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/cards/CardIssuePage.h"
#include "pages/accounts/cards/CardQueryPage.h"
#include "pages/accounts/queries/LineQueryPage.h"
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "pages/accounts/receivables/ReceivablesPage.h"
#include "pages/accounts/refunds/RefundPage.h"
#include "pages/accounts/statistics/ClassStatsPage.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/accounts/statistics/PaymentMethodStatsPage.h"
#include "pages/accounts/statistics/ReconciliationPage.h"
#include "pages/accounts/statistics/SummaryStatsPage.h"
#include "pages/login/FirstPasswordDialog.h"
#include "pages/login/Permissions.h"
#include "pages/login/TFormdl.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/ComboFill.h"
#include "widgets/DbGrid.h"
#include "widgets/FeebookApplication.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PageBase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

TFormmain* Formmain = nullptr;
void (*TFormmain::AfterDisconnect)() = nullptr;
static const GlobalsReset resetFrame([] {
    Formmain = nullptr;
    TFormmain::AfterDisconnect = nullptr;
});

TFormmain::TFormmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Formmain");
    setWindowTitle(Ui::AppTitle);
    // The designed size where the screen has room for it and its frame; a 1024x768 screen has not.
    const QSize frame(16, 40);
    resize(QSize(1062, 623).boundedTo(screen()->availableGeometry().size() - frame));
    pg1 = new QTabWidget(this);
    pg1->setObjectName("pg1");
    setCentralWidget(pg1);

    m_entry = new EntryPage;
    m_receiptQuery = new ReceiptQueryPage(m_entry);
    m_lineQuery = new LineQueryPage;
    m_summary = new SummaryStatsPage;
    m_receivables = new ReceivablesPage(m_entry);
    m_cardIssue = new CardIssuePage;
    m_cardQuery = new CardQueryPage;
    m_classStats = new ClassStatsPage;
    m_reconciliation = new ReconciliationPage;
    m_itemStats = new ItemStatsPage;
    m_paymentStats = new PaymentMethodStatsPage;
    m_baseData = new BaseDataPage(m_itemStats);
    m_settings = new SettingsPage(m_entry);
    m_refund = new RefundPage;

    pg1->addTab(m_entry, QStringLiteral("单据录入"));
    pg1->addTab(m_receiptQuery, QStringLiteral("单据查询"));
    pg1->addTab(m_lineQuery, QStringLiteral("单据明细查询"));
    pg1->addTab(m_summary, QStringLiteral("数据汇总统计"));
    pg1->addTab(m_receivables, QStringLiteral("应收款管理"));
    pg1->addTab(m_cardIssue, QStringLiteral("听课卡发放管理"));
    pg1->addTab(m_cardQuery, QStringLiteral("听课卡查询管理"));
    pg1->addTab(m_classStats, QStringLiteral("年级班级收费统计"));
    pg1->addTab(m_reconciliation, QStringLiteral("财务对账查询"));
    pg1->addTab(m_itemStats, QStringLiteral("按收费项目统计"));
    pg1->addTab(m_paymentStats, QStringLiteral("收款方式金额统计"));
    pg1->addTab(m_baseData, QStringLiteral("基础数据"));
    pg1->addTab(m_settings, QStringLiteral("在线帮助"));
    pg1->addTab(m_refund, QStringLiteral("退款管理"));
    // The attendance-card pages exist but are never reachable. A hidden tab alone still comes up
    // with Ctrl+Tab, the arrow keys and the wheel over the tabs; those pass disabled tabs by.
    // Disabled on the bar only: the pages themselves stay enabled for code that shows them.
    for (QWidget* hidden : {static_cast<QWidget*>(m_cardIssue), static_cast<QWidget*>(m_cardQuery)}) {
        pg1->setTabVisible(pg1->indexOf(hidden), false);
        pg1->tabBar()->setTabEnabled(pg1->indexOf(hidden), false);
    }
    pg1->setCurrentIndex(0);
    guardedConnect(pg1, &QTabWidget::currentChanged, this, [this](int index) {
        // Page changes made by code run no initialisation; only the user's switches do.
        if (pg1->property("byCode").toBool()) return;
        pg1Change(index);
    });
    // Direct: the asking page goes on only once its page is in front.
    for (int i = 0; i < pg1->count(); ++i)
        connect(static_cast<PageBase*>(pg1->widget(i)), &PageBase::showPageByCode, this,
                &TFormmain::showByCode, Qt::DirectConnection);

    Memo2 = new QPlainTextEdit(m_entry);
    Memo2->setObjectName("Memo2");
    Memo2->setVisible(false);
    InstallPermissionList([this] { return Memo2->toPlainText().split('\n'); });

    Timer3 = new QTimer(this);
    Timer3->setObjectName("Timer3");
    Timer3->setInterval(500);
    Timer3->setSingleShot(false);
    connect(Timer3, &QTimer::timeout, this, &TFormmain::Timer3Timer);

    // Found once: every wheel turn in the program asks for them.
    m_wheelGrids = findWheelGrids();

    // Dates are always written and read as yyyy-MM-dd by the program itself, so there is
    // no locale to change here.
    qApp->installEventFilter(this);
}

TFormmain::~TFormmain() {
    qApp->removeEventFilter(this);
    InstallPermissionList({});
    if (Formmain == this) Formmain = nullptr;
}

QList<DbGrid*> TFormmain::findWheelGrids() const {
    const QList<QPair<const QWidget*, const char*>> grids = {
        {m_receiptQuery, "DBGrid1"},    {m_baseData, "DBGrid2"},     {m_baseData, "DBGrid3"},
        {m_lineQuery, "DBGrid5"},       {m_summary, "DBGrid6"},      {m_classStats, "DBGrid11"},
        {m_receivables, "DBGrid10"},    {m_receivables, "DBGrid13"}, {m_reconciliation, "DBGrid12"},
        {m_reconciliation, "DBGrid14"}, {m_itemStats, "DBGrid16"}};
    QList<DbGrid*> found;
    for (const auto& [page, name] : grids)
        found << namedChild<DbGrid>(page, QLatin1String(name));
    return found;
}

void TFormmain::showByCode(QWidget* page) {
    pg1->setProperty("byCode", true);
    pg1->setCurrentWidget(page);
    pg1->setProperty("byCode", false);
}

bool TFormmain::FormShow() {
    // A missing database is created before anyone can log in; its administrator needs a password.
    try {
        dbhouse->createDatabaseIfMissing();
        if (FirstPasswordDialog::needed() && !FirstPasswordDialog::run()) return false;
    } catch (const AppError& e) {
        Ui::message(StartUpFailureMessage(e));
        return false;
    }

    // Login.
    if (!Formdl || !Formdl->run()) return false;

    // The operator's permissions, one per line.
    Memo2->clear();
    for (const QString& piece : SplitToStringList(CurrentPermissions, '|'))
        Memo2->appendPlainText(piece);

    // Open the connection anew.
    try {
        dbhouse->connectDatabase();
    } catch (const AppError& e) {
        Ui::message(StartUpFailureMessage(e));
        return false;
    }

    // An error from here on ends the sequence only, as in any handler: the message is shown and
    // the window is used all the same (a refused new receipt must not keep the program closed).
    FeebookApplication::guarded([this] { FormShowAfterLogin(); });
    return true;
}

void TFormmain::FormShowAfterLogin() {
    // The window maximises itself once it is up.
    Timer3->start();

    // A new receipt.
    m_entry->BitBtn1Click();

    // Each page's default filters, the receipt query's among them.
    for (int i = 0; i < pg1->count(); ++i)
        static_cast<PageBase*>(pg1->widget(i))->setDefaults();

    // The entry page comes to the front without its activation.
    showByCode(m_entry);

    // Payment methods of the entry page and the line query.
    const PageBase::KindLists methods = PageBase::listsOf(this, ListKind::PaymentMethod);
    FillCombos("select * from x_fzb where bz= :bz  order by bz,nr ", QStringLiteral("收款方式"), "nr",
               methods.lists, methods.allFirst);

    // Fee items of the by-item statistics.
    m_itemStats->refillItems();

    // The automatic backup goes to "backup" beside the program unless a folder is set; the
    // settings are stored, defaults included.
    if (AppGlobal->strautopath.isEmpty()) AppGlobal->strautopath = AppPaths::programFolder() + "backup";
    AppGlobal->SaveSettings();
}

void TFormmain::pg1Change(int index) {
    if (auto* page = qobject_cast<PageBase*>(pg1->widget(index))) page->activate();
}

void TFormmain::Timer3Timer() {
    Timer3->stop();
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool TFormmain::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    if (event->type() == QEvent::Wheel) return ApplicationEvents1Message(event);
    return false;
}

bool TFormmain::ApplicationEvents1Message(QEvent* event) {
    // One arrow key per wheel message, to the focused grid, however far the wheel turned.
    // Only the vertical wheel counts: a sideways turn or tilt keeps the grid's own behaviour.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->angleDelta().y() == 0) return false;
    for (DbGrid* g : m_wheelGrids) {
        if (!g->hasFocus()) continue;
        const int key = wheel->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(g, &press);
        return true;
    }
    return false;
}

void TFormmain::FormClose() {
    if (m_closed) return;
    m_closed = true;
    dbhouse->disconnectDatabase();
    if (AfterDisconnect) AfterDisconnect();
}

void TFormmain::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}
