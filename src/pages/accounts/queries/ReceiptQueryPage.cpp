/*
 * The receipt query tab: filters, a grid on dbhouse->qdjcx with totals in sb1, export, reloading a
 * row into the entry page, and auditing. BitBtn12Click builds the list statement and a totals
 * statement on qsum from the same filters, leaving the audit state out of the totals. The djh of
 * the last clicked row, m_selectedKey, is sought again after every query and every audit write, so
 * the cursor returns to it. Auditing goes through two popup menus: single entries change the
 * current row, listed entries every row with the opposite flag. Both go through WriteAuditFlag and
 * then reopen the list. Each action except "查询" and "返回" checks a named permission first, and
 * auditing also requires IsAdministrator.
 */
#include "pages/accounts/queries/ReceiptQueryPage.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/ListedRows.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/accounts/queries/ReceiptAudit.h"
#include "pages/login/Permissions.h"
#include "pages/receipts/EntryPage.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// The two values of shf: auditing writes Audited and cancelling writes NotAudited.
const QString Audited = QStringLiteral("是");
const QString NotAudited = QStringLiteral("否");
// The list's table and the column the audit names a receipt by.
const QString Receipts = QStringLiteral("x_djb");
const QString Number = QStringLiteral("djh");
} // namespace

// The page stores the entry page it was given and loads chosen receipts into it. It does not
// create that page.
ReceiptQueryPage::ReceiptQueryPage(EntryPage* entry, QWidget* parent)
    : PageBase("TabSheet2", parent), m_entry(entry) {
    buildFilters();
    buildMenus();
    buildGrid();
    buildStatusBar();
}

// Clears the number and name filters and sets the date range to the last 30 days. Grade, class and
// audit state keep their values.
void ReceiptQueryPage::setDefaults() {
    Edit47->clear();
    Edit48->clear();
    setRecentDays(Edit49, Edit50, 30);
}

void ReceiptQueryPage::buildFilters() {
    auto* box = new QGroupBox(QStringLiteral("查询条件(不输入查询条件则查询所有记录)"), this);
    auto* rows = new QVBoxLayout(box);
    auto* filters = new QHBoxLayout;
    auto* actions = new QHBoxLayout;
    rows->addLayout(filters);
    rows->addLayout(actions);
    m_layout->addWidget(box);

    // Each helper adds its caption label, then the field, to the filter row, so widgets appear in
    // call order.
    auto edit = [this, filters](const char* name, const QString& label, int width) {
        filters->addWidget(new QLabel(label, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        filters->addWidget(e);
        return e;
    };
    auto dateButton = [this, filters](const char* name) {
        auto* b = new QPushButton(QStringLiteral(">>>"), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        filters->addWidget(b);
        return b;
    };
    auto combo = [this, filters](const char* name, const QString& label) {
        filters->addWidget(new QLabel(label, this));
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        // The box is editable with NoInsert, so typed text serves as a filter without being added
        // to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(100);
        filters->addWidget(c);
        return c;
    };
    Edit47 = edit("Edit47", QStringLiteral("单据号"), 110);
    Edit48 = edit("Edit48", QStringLiteral("学生姓名"), 90);
    Edit49 = edit("Edit49", QStringLiteral("填单日期从"), 90);
    BitBtn17 = dateButton("BitBtn17");
    Edit50 = edit("Edit50", QStringLiteral("到"), 90);
    BitBtn18 = dateButton("BitBtn18");
    ComboBox19 = combo("ComboBox19", QStringLiteral("年级"));
    ComboBox20 = combo("ComboBox20", QStringLiteral("班级"));
    registerList(ListKind::Grade, ComboBox19);
    registerList(ListKind::Class, ComboBox20);
    filters->addStretch(1);

    // The buttons hide again as soon as they lose the focus; a picked first day moves on to the last.
    (new DateButton(Edit49, BitBtn17, Edit50))->setHideWhenButtonLosesFocus(true);
    (new DateButton(Edit50, BitBtn18))->setHideWhenButtonLosesFocus(true);

    auto radio = [this, actions](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, this);
        r->setObjectName(name);
        actions->addWidget(r);
        return r;
    };
    rbbb1 = radio("rbbb1", QStringLiteral("所有"));
    rbbb2 = radio("rbbb2", QStringLiteral("未审核"));
    rbbb3 = radio("rbbb3", QStringLiteral("已审核"));
    // "所有" is checked at start, so the first query lists every audit state.
    rbbb1->setChecked(true);
    actions->addSpacing(20);

    auto button = [this, actions](const char* name, const QString& caption,
                                  void (ReceiptQueryPage::*click)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        actions->addWidget(b);
        // Clicks go through onClicked to the given member, like the menu actions through
        // guardedConnect.
        onClicked(b, this, click);
        return b;
    };
    BitBtn12 = button("BitBtn12", QStringLiteral("查询"), &ReceiptQueryPage::BitBtn12Click);
    BitBtn15 = button("BitBtn15", QStringLiteral("修改或重打印"), &ReceiptQueryPage::BitBtn15Click);
    BitBtn13 = button("BitBtn13", QStringLiteral("导出Excel"), &ReceiptQueryPage::BitBtn13Click);
    BitBtn66 = button("BitBtn66", QStringLiteral("审核"), &ReceiptQueryPage::BitBtn66Click);
    BitBtn67 = button("BitBtn67", QStringLiteral("审核取消"), &ReceiptQueryPage::BitBtn67Click);
    BitBtn14 = button("BitBtn14", QStringLiteral("返回"), &ReceiptQueryPage::BitBtn14Click);
    actions->addStretch(1);

    auto* hints = new QHBoxLayout;
    Label38 = new QLabel(QStringLiteral("提示：审核后的记录不能修改和删除(只有操作员086可以审核)！"), this);
    Label38->setObjectName("Label38");
    Label107 = new QLabel(QStringLiteral("请先点击“查询按钮”"), this);
    Label107->setObjectName("Label107");
    for (QLabel* l : {Label38, Label107}) {
        l->setStyleSheet(QStringLiteral("color: red;"));
        hints->addWidget(l);
    }
    hints->addStretch(1);
    m_layout->addLayout(hints);
}

void ReceiptQueryPage::buildMenus() {
    auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(name);
        return m;
    };
    auto item = [this](QMenu* m, const char* name, const QString& caption,
                       void (ReceiptQueryPage::*click)()) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        guardedConnect(a, &QAction::triggered, this, click);
        return a;
    };
    pop1 = menu("pop1");
    N1 = item(pop1, "N1", QStringLiteral("单个审核"), &ReceiptQueryPage::N1Click);
    pop1->addSeparator();
    N3 = item(pop1, "N3", QStringLiteral("查询出来的记录全部审核"), &ReceiptQueryPage::N3Click);
    pop2 = menu("pop2");
    MenuItem1 = item(pop2, "MenuItem1", QStringLiteral("单个审核取消"), &ReceiptQueryPage::MenuItem1Click);
    pop2->addSeparator();
    MenuItem3 = item(pop2, "MenuItem3", QStringLiteral("查询出来的记录全部审核取消"),
                     &ReceiptQueryPage::MenuItem3Click);
}

QList<GridColumn> ReceiptQueryPage::gridColumns() {
    QList<GridColumn> columns;
    auto add = [&columns](const QString& field, const QString& title) { columns.append({field, title}); };
    // The fixed columns come first, in display order, each field paired with its title.
    const char* const head[][2] = {
        {"shf", "审核否"},     {"djh", "单据编号"},  {"dwmc", "学生姓名"},     {"jz", "家长姓名"},
        {"lxdh", "联系电话"},  {"qqhm", "QQ号码"},   {"njmc", "年级"},         {"xxmc", "学校名称"},
        {"bjmc", "班级"},      {"xqmc", "学期名称"}, {"hjje", "合计应收金额"}, {"sskje", "实收金额"},
        {"wfkje", "未缴金额"}, {"zbz", "备注"},      {"skfs", "收款方式"},     {"drq", "日期"}};
    for (const auto& c : head)
        add(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]));
    // Then come six line groups with fields suffixed 1 to 6 (gg1, sl1, dj1, zk1, je1 and so on):
    // 16 + 30 + 2 = 48 columns in all.
    for (int k = 1; k <= 6; ++k) {
        const QString n = QString::number(k);
        const QPair<QString, QString> name{"gg", "名称"}, quantity{"sl", "数量"}, price{"dj", "单价"},
            discount{"zk", "优惠金额"}, amount{"je", "金额"};
        // Line 4 shows its discount before its price.
        const QList<QPair<QString, QString>> order = k == 4 ? QList{name, quantity, discount, price, amount}
                                                            : QList{name, quantity, price, discount, amount};
        for (const auto& [field, title] : order)
            add(field + n, title + n);
    }
    add("zdr", QStringLiteral("制单人"));
    add("crkr", QStringLiteral("收款人"));
    return columns;
}

void ReceiptQueryPage::buildGrid() {
    DBGrid1 = addGrid("DBGrid1", dbhouse->qdjcx, true);
    DBGrid1->setColumns(gridColumns());
    // The three totals and the six line amounts are displayed as amounts.
    DBGrid1->setAmountFields({"hjje", "sskje", "wfkje", "je1", "je2", "je3", "je4", "je5", "je6"});
    // A click on any cell records the djh of the current row in m_selectedKey.
    guardedConnect(DBGrid1, &QAbstractItemView::clicked, this, &ReceiptQueryPage::DBGrid1CellClick);
}

void ReceiptQueryPage::buildStatusBar() {
    sb1 = new QStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setSizeGripEnabled(false);
    // Captions and values alternate: even panels hold captions and odd panels hold the figures
    // from setFigure. Widths alternate 80 and 120.
    const QString captions[] = {QStringLiteral("总应收金额："), {}, QStringLiteral("总实收金额"), {},
                                QStringLiteral("总未付款金额"), {}};
    for (int i = 0; i < 6; ++i) {
        sb1Panels[i] = new QLabel(captions[i], sb1);
        sb1Panels[i]->setObjectName(QStringLiteral("sb1Panel%1").arg(i));
        sb1Panels[i]->setMinimumWidth(i % 2 ? 120 : 80);
        sb1->addWidget(sb1Panels[i]);
    }
    m_layout->addWidget(sb1);
}

void ReceiptQueryPage::setFigure(int panel, double value) {
    // The figures go to panels 1, 3 and 5 of the six labels, indexed 0 to 5.
    sb1Panels[panel]->setText(Numbers::formatAmount(value));
}

void ReceiptQueryPage::moveToSelectedKey() {
    // No match leaves the first row current.
    dbhouse->qdjcx->locate("djh", m_selectedKey);
}

void ReceiptQueryPage::BitBtn12Click() {
    Query* sum = dbhouse->qsum;
    Query* list = dbhouse->qdjcx;
    // The number matches by prefix: "A01" lists every receipt number that starts with it, and an
    // empty field lists all.
    const QString number = Edit47->text() + "%";
    sum->close();
    sum->clear();
    sum->add(
        "select sum(hjje) as expr1001,sum(sskje) as expr1002,sum(wfkje) as expr1003 from x_djb where djh "
        "like :djh ");
    sum->setParam("djh", number);
    list->close();
    list->clear();
    list->add("select * from x_djb where djh like :djh ");
    list->setParam("djh", number);

    // A day that does not read ends the query here: both lists stay closed, the figures as they were.
    const bool from = !Edit49->text().isEmpty(), to = !Edit50->text().isEmpty();
    // Both ends are converted before any statement is opened or any filter added.
    const QVariant firstDay = from ? QVariant(Numbers::toDate(Edit49->text())) : QVariant();
    const QVariant lastDay = to ? QVariant(Numbers::toDate(Edit50->text())) : QVariant();

    // Each filter adds its piece to both statements, in this order; the audit state to the list
    // alone, so the totals cover every audit state.
    struct Filter {
        bool on;
        const char* listPiece;
        const char* sumPiece;
        const char* param;
        QVariant value;
    };
    // Example: name "王" with "已审核" selected. The list gets dwmc like %王% and shf=是, while the
    // totals get only the name piece, so they include unaudited receipts that the grid does not
    // show.
    const Filter filters[] = {
        {!Edit48->text().isEmpty(), " and dwmc like :dwmc ", " and dwmc like :dwmc ", "dwmc",
         "%" + Edit48->text() + "%"},
        {from, " and drq>= :rq0 ", " and drq>= :rq0 ", "rq0", firstDay},
        {to, " and drq<= :rq1 ", " and drq<= :rq1 ", "rq1", lastDay},
        {!ComboBox19->currentText().isEmpty(), " and njmc= :njmc ", "  and njmc= :njmc  ", "njmc",
         ComboBox19->currentText()},
        {!ComboBox20->currentText().isEmpty(), " and bjmc= :bjmc ", "  and bjmc= :bjmc  ", "bjmc",
         ComboBox20->currentText()},
        {rbbb2->isChecked(), " and shf= :shf ", nullptr, "shf", NotAudited},
        {rbbb3->isChecked(), " and shf= :shf ", nullptr, "shf", Audited},
    };
    for (const Filter& f : filters) {
        if (!f.on) continue;
        list->add(f.listPiece);
        list->setParam(f.param, f.value);
        // A null sumPiece marks a filter that applies to the list only.
        if (f.sumPiece) {
            sum->add(f.sumPiece);
            sum->setParam(f.param, f.value);
        }
    }
    list->add(" order by djh ");

    list->open();
    sum->open();
    // The list starts at its first row; moveToSelectedKey then seeks the remembered receipt.
    list->first();
    const double receivable = sum->asFloat("expr1001");
    const double received = sum->asFloat("expr1002");
    setFigure(1, receivable);
    setFigure(3, received);
    // The outstanding figure is receivable minus received, computed here; the queried wfkje sum,
    // expr1003, is not used. Example: 1000 receivable and 600 received show 400.
    setFigure(5, receivable - received);
    sum->close();
    moveToSelectedKey();
}

void ReceiptQueryPage::DBGrid1CellClick() {
    Query* list = dbhouse->qdjcx;
    // An empty list or a cursor past the end keeps the previously remembered key.
    if (list->isEmpty() || list->eof()) return;
    m_selectedKey = list->asText("djh");
}

void ReceiptQueryPage::BitBtn15Click() {
    // The button always switches to the entry page. The overload with false loads the row without
    // switching.
    BitBtn15Click(true);
}

void ReceiptQueryPage::BitBtn15Click(bool showEntry) {
    // rowToReload runs first, so the permission and audit checks happen before any page switch.
    const Query* row = rowToReload();
    EntryPage* entry = m_entry;
    // A switch by code: none of the steps of the user's page change run.
    if (showEntry) emit showPageByCode(entry);
    // The amounts and the total come out of the loaded quantities, prices and discounts.
    entry->loadStored(row);
}

const Query* ReceiptQueryPage::rowToReload() {
    CheckPermission(QStringLiteral("修改删除"));
    const Query* row = dbhouse->qdjcx;
    // Silent, yet a make-up receipt reloading this row must stop too, as after a refusal.
    if (row->isEmpty() || row->eof()) throw SilentAbort();
    // An audited receipt is refused, which stops the reload as the silent abort does for a missing
    // row.
    if (row->asText("shf") == Audited) Ui::refuse(QStringLiteral("此记录已审核，不能执行此操作！"));
    return row;
}

void ReceiptQueryPage::BitBtn13Click() {
    CheckPermission(QStringLiteral("明细汇总及导出"));
    // An empty list exports nothing, after the permission check.
    if (dbhouse->qdjcx->isEmpty()) return;
    ExportGridToXls(dbhouse->qdjcx, DBGrid1);
}

void ReceiptQueryPage::BitBtn14Click() {
    window()->close();
}

void ReceiptQueryPage::BitBtn66Click() {
    CheckPermission(QStringLiteral("审核"));
    // The menu opens at the mouse pointer, however the button was pressed.
    pop1->popup(QCursor::pos());
}

void ReceiptQueryPage::BitBtn67Click() {
    CheckPermission(QStringLiteral("审核"));
    pop2->popup(QCursor::pos());
}

bool ReceiptQueryPage::canAudit() {
    // Non-administrators are refused before the list is looked at. Without a current row it
    // returns false, and the callers then do nothing.
    if (!IsAdministrator) Ui::refuse(QStringLiteral("您不是086操作员，没有此权限"));
    return !dbhouse->qdjcx->isEmpty() && !dbhouse->qdjcx->eof();
}

void ReceiptQueryPage::writeAndShow(const ListedRows& receipts, const QString& flag, const QString& done) {
    WriteAuditFlag(receipts, flag);
    Query* list = dbhouse->qdjcx;
    // The same statement and parameters: under "未审核" or "已审核" the changed rows leave the list.
    list->close();
    list->open();
    // Seeks the remembered receipt. If that row left the list, the row the reopened list starts on
    // stays current.
    moveToSelectedKey();
    Ui::message(done);
}

void ReceiptQueryPage::auditCurrent(const QString& flag, const QString& already, const QString& done) {
    if (!canAudit()) return;
    Query* list = dbhouse->qdjcx;
    // A row that already has the target flag is refused with the caller's message.
    if (list->asText("shf") == flag) Ui::refuse(already);
    // Only the current row is written, identified by djh in x_djb.
    writeAndShow(ListedRows::currentRow(list, Receipts, Number), flag, done);
}

void ReceiptQueryPage::auditListed(const QString& flag, const QString& done) {
    if (!canAudit()) return;
    const WaitCursor wait;
    // Only rows with the other flag change; an empty flag is passed over.
    const QString from = flag == Audited ? NotAudited : Audited;
    Query* list = dbhouse->qdjcx;
    // The cursor is restored after the scan, before writeAndShow reopens the list and seeks the
    // remembered key.
    const int current = list->currentRow();
    ListedRows receipts(Receipts, Number);
    for (list->first(); !list->eof(); list->next())
        if (list->asText("shf") == from) receipts.add(list, list->currentRow());
    list->seek(current);
    writeAndShow(receipts, flag, done);
}

void ReceiptQueryPage::N1Click() {
    auditCurrent(Audited, QStringLiteral("此条记录已经审核过，不用再审核"), QStringLiteral("审核成功！"));
}

void ReceiptQueryPage::N3Click() {
    auditListed(Audited, QStringLiteral("审核成功！"));
}

void ReceiptQueryPage::MenuItem1Click() {
    // Cancelling writes 否. A row already at 否 is refused, and any other value, empty included, is
    // set to 否.
    auditCurrent(NotAudited, QStringLiteral("此条记录没有审核过，不用取消"), QStringLiteral("取消成功！"));
}

void ReceiptQueryPage::MenuItem3Click() {
    auditListed(NotAudited, QStringLiteral("取消成功！"));
}
