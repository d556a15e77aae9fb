/*
 * Builds the base-data page from three group boxes side by side, for students, fee items and
 * operators. Each box holds a panel of fields, rows of buttons and a grid bound to one of
 * dbhouse's queries: qdw, qcp or qzg. Activation reopens the three queries on their whole tables
 * and reads the print setting into cbb1. The student handlers write through dbhouse->qin and then
 * reopen qdw. A grid click copies the current student into the fields and remembers its iid, and
 * the save handler uses that iid to return to the same row.
 */
#include "pages/accounts/basedata/BaseDataPage.h"
#include "core/Ui.h"
#include "core/data/ListedRows.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "core/text/Pinyin.h"
#include "pages/accounts/basedata/PermissionBoxes.h"
#include "pages/accounts/basedata/TFormcxtj.h"
#include "pages/accounts/basedata/TFormxgxs.h"
#include "pages/login/Permissions.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PasswordStars.h"
#include "widgets/TypedCharacterFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The full student list in iid order. It is the same statement activate uses for qdw, so "refresh
// all" and a page switch show the same list.
const QString AllStudents = QStringLiteral("select * from x_dwmcb order by iid ");
const QString BaseDataPermission = QStringLiteral("基础数据管理");

// The label goes at (row, column) and the field at column + 1, so each field takes two grid
// columns. The student panel uses columns 0 and 2 to fit two fields on a row.
QLineEdit* panelEdit(QGridLayout* panel, const QString& name, const QString& label, int row, int column) {
    auto* parent = panel->parentWidget();
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    panel->addWidget(new QLabel(label, parent), row, column);
    panel->addWidget(edit, row, column + 1);
    return edit;
}

// Placed like panelEdit. The combo is editable, so a name not in the list can be typed, and
// NoInsert keeps the typed text out of the list.
QComboBox* panelCombo(QGridLayout* panel, const QString& name, const QString& label, int row, int column) {
    auto* parent = panel->parentWidget();
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Its least width is that of the empty list, so a long school or class name read in later
    // cannot widen the page past a small screen; where there is room the list still takes it.
    combo->setMinimumWidth(combo->minimumSizeHint().width());
    panel->addWidget(new QLabel(label, parent), row, column);
    panel->addWidget(combo, row, column + 1);
    return combo;
}

// A group of the page: a panel of fields, rows of buttons, the grid below. The three groups side
// by side fit a 1024 pixel screen only with their buttons in several short rows.
struct Group {
    QGroupBox* box;
    QGridLayout* panel;
    QList<QHBoxLayout*> buttons;
};

// The box's vertical layout holds the field panel first, then buttonRows empty button rows.
// groupGrid adds the grid last, with stretch. Panel and rows have zero margins so they line up
// with the box edges.
Group makeGroup(QWidget* page, const QString& name, const QString& caption, int buttonRows) {
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    auto* panelWidget = new QWidget(box);
    auto* panel = new QGridLayout(panelWidget);
    panel->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelWidget);
    QList<QHBoxLayout*> buttons;
    for (int i = 0; i < buttonRows; ++i) {
        auto* rowWidget = new QWidget(box);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(rowWidget);
        buttons.append(row);
    }
    return {box, panel, buttons};
}

// The cast relies on makeGroup having given the box a QVBoxLayout. Stretch 1 gives the grid all
// the height the panel and buttons leave over.
DbGrid* groupGrid(QGroupBox* box, const QString& name, Query* query, const QList<GridColumn>& columns) {
    auto* grid = new DbGrid(name, box);
    grid->setQuery(query);
    grid->setColumns(columns);
    static_cast<QVBoxLayout*>(box->layout())->addWidget(grid, 1);
    return grid;
}
} // namespace

BaseDataPage::BaseDataPage(ItemStatsPage* itemStats, QWidget* parent)
    : PageBase("TabSheet3", parent), m_itemStats(itemStats) {
    auto* groups = new QHBoxLayout;
    m_layout->addLayout(groups, 1);
    buildStudents();
    buildItems();
    buildOperators();
    // The stretch factors 5:2:3 share spare width by ratio: half to the students, a fifth to the
    // fee items and three tenths to the operators.
    groups->addWidget(GroupBox2, 5);
    groups->addWidget(GroupBox3, 2);
    groups->addWidget(GroupBox7, 3);

    cbb1 = new QCheckBox(QStringLiteral("点保存按钮启用打印功能"), this);
    cbb1->setObjectName("cbb1");
    // Never shown, but it still carries the print-on-save setting between AppGlobal and the page.
    cbb1->setVisible(false);
    // Only a click stores the tick; the page ticking it by code on activation does not.
    onClicked(cbb1, this, &BaseDataPage::cbb1Click);
}

BaseDataPage::~BaseDataPage() = default;

// Each query is closed and its statement cleared before the full one is added. A search left by
// BitBtn78Click is therefore dropped on every switch to this page.
void BaseDataPage::activate() {
    const std::pair<Query*, const char*> grids[] = {{dbhouse->qdw, "select * from x_dwmcb order by iid "},
                                                    {dbhouse->qcp, "select * from x_spb order by iid "},
                                                    {dbhouse->qzg, "select * from zgxxb order by iid "}};
    for (const auto& [q, sql] : grids) {
        q->close();
        q->clear();
        q->add(sql);
        q->open();
    }
    // Only "Y" ticks the box; any other stored value, an empty one included, leaves it unticked.
    cbb1->setChecked(AppGlobal->strdyf == "Y");
}

void BaseDataPage::cbb1Click() {
    // The setting is saved at once, so it survives even if the program ends abnormally.
    AppGlobal->strdyf = cbb1->isChecked() ? "Y" : "N";
    AppGlobal->SaveSettings();
}

// Each GroupButton gives its row index, the member to keep the button in, its object name, its
// UTF-8 caption and its handler. rows.at(b.row) needs the row to be below the count given to
// makeGroup.
void BaseDataPage::addGroupButtons(const QList<QHBoxLayout*>& rows,
                                   std::initializer_list<GroupButton> buttons) {
    for (const GroupButton& b : buttons) {
        QHBoxLayout* row = rows.at(b.row);
        auto* button = new QPushButton(QString::fromUtf8(b.caption), row->parentWidget());
        button->setObjectName(b.name);
        // With auto-default off, Enter in a field of the group does not click the first button.
        button->setAutoDefault(false);
        row->addWidget(button);
        onClicked(button, this, b.handler);
        // Stores the button in the member the entry names, such as BitBtn19, through the pointer
        // to member.
        this->*b.field = button;
    }
    // Added after every button, so each row stays packed to the left.
    for (QHBoxLayout* row : rows)
        row->addStretch(1);
}

void BaseDataPage::buildStudents() {
    const Group g = makeGroup(this, "GroupBox2", QStringLiteral("学生姓名设置"), 2);
    GroupBox2 = g.box;
    g.panel->parentWidget()->setObjectName("Panel5");
    Edit51 = panelEdit(g.panel, "Edit51", QStringLiteral("学生姓名"), 0, 0);
    Edit83 = panelEdit(g.panel, "Edit83", QStringLiteral("家长"), 0, 2);
    Edit89 = panelEdit(g.panel, "Edit89", QStringLiteral("联系电话"), 1, 0);
    Edit91 = panelEdit(g.panel, "Edit91", QStringLiteral("QQ号"), 1, 2);
    ComboBox14 = panelCombo(g.panel, "ComboBox14", QStringLiteral("性别"), 2, 0);
    ComboBox14->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Index -1 leaves the sex field blank instead of preselecting the first entry.
    ComboBox14->setCurrentIndex(-1);
    ComboBox15 = panelCombo(g.panel, "ComboBox15", QStringLiteral("学校名称"), 2, 2);
    ComboBox16 = panelCombo(g.panel, "ComboBox16", QStringLiteral("年级"), 3, 0);
    ComboBox18 = panelCombo(g.panel, "ComboBox18", QStringLiteral("班级"), 3, 2);
    // The class list shows 22 rows when dropped down, more than the default 10 the other combos
    // keep.
    ComboBox18->setMaxVisibleItems(22);
    registerList(ListKind::School, ComboBox15);
    registerList(ListKind::Grade, ComboBox16);
    registerList(ListKind::Class, ComboBox18);
    addGroupButtons(g.buttons,
                    {{0, &BaseDataPage::BitBtn19, "BitBtn19", "保存", &BaseDataPage::BitBtn19Click},
                     {0, &BaseDataPage::BitBtn61, "BitBtn61", "新增", &BaseDataPage::BitBtn61Click},
                     {0, &BaseDataPage::BitBtn68, "BitBtn68", "修改", &BaseDataPage::BitBtn68Click},
                     {0, &BaseDataPage::BitBtn78, "BitBtn78", "查询", &BaseDataPage::BitBtn78Click},
                     {1, &BaseDataPage::BitBtn79, "BitBtn79", "刷新所有", &BaseDataPage::BitBtn79Click},
                     {1, &BaseDataPage::BitBtn38, "BitBtn38", "导出数据", &BaseDataPage::BitBtn38Click},
                     {1, &BaseDataPage::BitBtn80, "BitBtn80", "学生升级", &BaseDataPage::BitBtn80Click}});
    ppgg1 = new QProgressBar(GroupBox2);
    ppgg1->setObjectName("ppgg1");
    ppgg1->setValue(0);
    // The bar sits between the button rows and the grid, because groupGrid is called after it.
    static_cast<QVBoxLayout*>(GroupBox2->layout())->addWidget(ppgg1);

    DBGrid2 = groupGrid(GroupBox2, "DBGrid2", dbhouse->qdw,
                        {{"dwmc", QStringLiteral("姓名")},
                         {"jz", QStringLiteral("家长")},
                         {"lxdh", QStringLiteral("联系电话")},
                         {"qqhm", QStringLiteral("QQ号码")},
                         {"xb", QStringLiteral("性别")},
                         {"xxmc", QStringLiteral("学校名称")},
                         {"njmc", QStringLiteral("年级")},
                         {"bjmc", QStringLiteral("班级名称")},
                         {"pyzjh", QStringLiteral("拼音助记符")}});
    DBGrid2->setRowNumbers(true);

    // Only a click fills the fields; moving the current row with the keys or the wheel does not.
    guardedConnect(DBGrid2, &QAbstractItemView::clicked, this, &BaseDataPage::DBGrid2CellClick);
}

void BaseDataPage::buildItems() {
    const Group g = makeGroup(this, "GroupBox3", QStringLiteral("收费项目信息设置"), 3);
    GroupBox3 = g.box;
    g.panel->parentWidget()->setObjectName("Panel4");
    Edit52 = panelEdit(g.panel, "Edit52", QStringLiteral("项目名"), 0, 0);
    Edit53 = panelEdit(g.panel, "Edit53", QStringLiteral("单价"), 1, 0);
    // The price takes digits and the decimal point as typed; a paste is taken as it is.
    new TypedCharacterFilter(Edit53, [](QChar c) { return (c >= '0' && c <= '9') || c == '.'; });
    // Three short button rows here, so the narrowest group still fits a small screen.
    addGroupButtons(g.buttons,
                    {{0, &BaseDataPage::BitBtn21, "BitBtn21", "保存", &BaseDataPage::BitBtn21Click},
                     {0, &BaseDataPage::BitBtn22, "BitBtn22", "删除", &BaseDataPage::BitBtn22Click},
                     {1, &BaseDataPage::BitBtn69, "BitBtn69", "修改", &BaseDataPage::BitBtn69Click},
                     {1, &BaseDataPage::BitBtn39, "BitBtn39", "导出数据", &BaseDataPage::BitBtn39Click},
                     {2, &BaseDataPage::BitBtn37, "BitBtn37", "导入数据", &BaseDataPage::BitBtn37Click}});

    DBGrid3 = groupGrid(GroupBox3, "DBGrid3", dbhouse->qcp,
                        {{"gg", QStringLiteral("项目名")}, {"dj", QStringLiteral("单价")}});
}

void BaseDataPage::buildOperators() {
    const Group g = makeGroup(this, "GroupBox7", QStringLiteral("员工表/操作员表"), 2);
    GroupBox7 = g.box;
    Edit56 = panelEdit(g.panel, "Edit56", QStringLiteral("员工姓名："), 0, 0);
    Edit57 = panelEdit(g.panel, "Edit57", QStringLiteral("员工编号："), 1, 0);
    Edit58 = panelEdit(g.panel, "Edit58", QStringLiteral("登录密码："), 2, 0);
    Edit59 = panelEdit(g.panel, "Edit59", QStringLiteral("确认密码："), 3, 0);
    // Both password fields show stars instead of the typed characters.
    for (QLineEdit* e : {Edit58, Edit59})
        showStarsForPassword(e);
    GroupBox14 = new QGroupBox(QStringLiteral("操作员权限范围(设置好权限后，退出软件再进入生效)"), GroupBox7);
    GroupBox14->setObjectName("GroupBox14");
    // The permission checkboxes live in GroupBox14, which the panel places on row 4 across both
    // columns.
    m_permissions = std::make_unique<PermissionBoxes>(GroupBox14);
    g.panel->addWidget(GroupBox14, 4, 0, 1, 2);
    addGroupButtons(
        g.buttons,
        {{0, &BaseDataPage::SpeedButton17, "SpeedButton17", "保存", &BaseDataPage::SpeedButton17Click},
         {0, &BaseDataPage::SpeedButton18, "SpeedButton18", "删除", &BaseDataPage::SpeedButton18Click},
         {1, &BaseDataPage::SpeedButton25, "SpeedButton25", "密码修改", &BaseDataPage::SpeedButton25Click},
         {1, &BaseDataPage::SpeedButton3, "SpeedButton3", "权限信息及修改",
          &BaseDataPage::SpeedButton3Click}});

    // The password column is never shown.
    DBGrid4 = groupGrid(GroupBox7, "DBGrid4", dbhouse->qzg,
                        {{"zgxm", QStringLiteral("姓名")},
                         {"py", QStringLiteral("编号")},
                         {"qxmc", QStringLiteral("权限")},
                         {"bz", QStringLiteral("类型"), false}});

    guardedConnect(DBGrid4, &QAbstractItemView::clicked, this, &BaseDataPage::DBGrid4CellClick);
    // A click and a double click are handled separately; a double click first delivers the click
    // as well.
    guardedConnect(DBGrid4, &QAbstractItemView::doubleClicked, this, &BaseDataPage::DBGrid4DblClick);
}

// Saves the student in the fields. If a row with the same name and class exists, its other details
// are updated; otherwise a new row is inserted. Saving "张三" in class "一班" twice therefore gives
// one row, and the second save only changes parent, phone, QQ, sex, school and grade.
void BaseDataPage::BitBtn19Click() {
    CheckPermission(BaseDataPermission);
    if (Edit51->text().isEmpty()) Ui::refuse(QStringLiteral("学生姓名不能为空！"));
    if (ComboBox18->currentText().isEmpty()) Ui::refuse(QStringLiteral("班级不能为空！"));
    // A student is its name and class together.
    const QueryParams key = {{"dwmc", Edit51->text()}, {"bjmc", ComboBox18->currentText()}};
    const QueryParams details = {{"jz", Edit83->text()},
                                 {"lxdh", Edit89->text()},
                                 {"qqhm", Edit91->text()},
                                 {"xb", ComboBox14->currentText()},
                                 {"xxmc", ComboBox15->currentText()},
                                 {"njmc", ComboBox16->currentText()}};
    Query* qdw = dbhouse->qdw;
    // The count runs on dbhouse->qcx, which is closed once the save is done.
    if (CountOnQcx("select count(*) as expr1001 from x_dwmcb where dwmc= :dwmc and bjmc= :bjmc ", key) != 0) {
        // The pinyin initials stay as the insert wrote them.
        ExecQuery(
            dbhouse->qin,
            "update   x_dwmcb set jz= :jz,lxdh= :lxdh,qqhm= :qqhm,xb= :xb,xxmc= :xxmc,njmc= :njmc  where "
            "dwmc= :dwmc and bjmc= :bjmc ",
            details + key);
        OpenQuery(qdw, AllStudents);
        // Back to the row clicked last; the grid stays on its first row when it is gone.
        const int iid = qdw->fieldIndex("iid");
        // Walks the reopened rows until valueAt gives an invalid value, which marks the end. For
        // example, if the last clicked iid 42 is now on row 7, seek(7) puts the grid back on it.
        for (int row = 0;; ++row) {
            const QVariant value = qdw->valueAt(row, iid);
            if (!value.isValid()) break;
            if (value.toLongLong() == m_selectedIid) {
                qdw->seek(row);
                break;
            }
        }
    } else {
        ExecQuery(dbhouse->qin,
                  "insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) "
                  "values(:dwmc,:pyzjh,:jz,:lxdh,:qqhm,:xb,:xxmc,:njmc,:bjmc)",
                  details + key + QueryParams{{"pyzjh", PinyinInitials(Edit51->text())}});
        // A new row has no remembered iid to return to, so the grid starts on its first row.
        OpenQuery(qdw, AllStudents);
    }
    dbhouse->qcx->close();
    // Sex, school, grade and class stay, so the next student of the class is typed at once.
    for (QLineEdit* e : {Edit83, Edit89, Edit51, Edit91})
        e->clear();
}

void BaseDataPage::DBGrid2CellClick() {
    Query* qdw = dbhouse->qdw;
    // An empty or exhausted query has no current row to copy.
    if (qdw->isEmpty() || qdw->eof()) return;
    Edit51->setText(qdw->asText("dwmc"));
    Edit83->setText(qdw->asText("jz"));
    Edit89->setText(qdw->asText("lxdh"));
    Edit91->setText(qdw->asText("qqhm"));
    // setEditText shows the stored value even when it is not one of the combo's entries.
    ComboBox14->setEditText(qdw->asText("xb"));
    ComboBox15->setEditText(qdw->asText("xxmc"));
    ComboBox16->setEditText(qdw->asText("njmc"));
    ComboBox18->setEditText(qdw->asText("bjmc"));
    // Remembered for BitBtn19Click, which looks for this iid after a save reopens the list.
    m_selectedIid = int(qdw->asInt("iid"));
}

// Prepares a new student. The class combo is left as it was, so students of the same class can be
// typed one after another.
void BaseDataPage::BitBtn61Click() {
    CheckPermission(BaseDataPermission);
    for (QLineEdit* e : {Edit51, Edit83, Edit89, Edit91})
        e->clear();
    for (QComboBox* c : {ComboBox14, ComboBox15, ComboBox16})
        c->setEditText(QString());
}

// Edits the current student in the TFormxgxs dialog. Unlike a save, the row is found by iid, so
// name and class can change too.
void BaseDataPage::BitBtn68Click() {
    CheckPermission(BaseDataPermission);
    Query* qdw = dbhouse->qdw;
    if (qdw->isEmpty() || qdw->eof()) return;
    // Read before the dialog opens, while qdw still stands on the chosen row, so the update hits
    // the row that was current when the button was pressed.
    const qint64 iid = qdw->asInt("iid");
    const ListedRows student = ListedRows::currentRow(qdw, "x_dwmcb", "iid");
    TFormxgxs dlg(window());
    dlg.setStudent({qdw->asText("dwmc"), qdw->asText("jz"), qdw->asText("lxdh"), qdw->asText("qqhm"),
                    qdw->asText("xb"), qdw->asText("xxmc"), qdw->asText("njmc"), qdw->asText("bjmc")});
    // A cancel writes nothing and keeps the list as it is.
    if (Ui::execDialog(&dlg) != QDialog::Accepted) return;
    const TFormxgxs::Student typed = dlg.student();
    const QueryParams values{{"jz", typed.jz},     {"lxdh", typed.lxdh}, {"qqhm", typed.qqhm},
                             {"xb", typed.xb},     {"xxmc", typed.xxmc}, {"njmc", typed.njmc},
                             {"bjmc", typed.bjmc}, {"dwmc", typed.dwmc}, {"iid", iid}};
    WriteListedRows(student, [&values] {
        ExecQuery(
            dbhouse->qin,
            "update   x_dwmcb set jz= :jz,lxdh= :lxdh,qqhm= :qqhm,xb= :xb,xxmc= :xxmc,njmc= :njmc,bjmc= "
            ":bjmc , dwmc= :dwmc where iid= :iid ",
            values);
    });
    // Its own statement and values again: a query result stays a query result.
    qdw->close();
    // Reopening keeps any search filter, so the edited row shows among the same results.
    qdw->open();
}

// Narrows the student list by the TFormcxtj filter. The name field also matches the pinyin
// initials; phone, grade and class are added with and only when given.
void BaseDataPage::BitBtn78Click() {
    TFormcxtj dlg(window());
    dlg.FormShow();
    if (Ui::execDialog(&dlg) != QDialog::Accepted) return;
    const TFormcxtj::Filter filter = dlg.filter();
    // Wrapped in % on both sides, so "zs" matches any name or initials containing it. An empty
    // entry gives "%%", which lets any non-null name pass the name test.
    const QString part = '%' + filter.nameOrInitials + '%';
    QString sql = QStringLiteral("select * from x_dwmcb  where (dwmc like :dwmc  or pyzjh like :pyzjh ) ");
    QueryParams params = {{"dwmc", part}, {"pyzjh", part}};
    if (!filter.phone.isEmpty()) {
        sql += " and lxdh= :lxdh ";
        params.append({"lxdh", filter.phone});
    }
    if (!filter.grade.isEmpty()) {
        sql += " and njmc= :njmc ";
        params.append({"njmc", filter.grade});
    }
    if (!filter.className.isEmpty()) {
        sql += " and bjmc= :bjmc ";
        params.append({"bjmc", filter.className});
    }
    sql += " order by iid ";
    // The result replaces qdw's list until "refresh all" or a switch to the page reopens the full
    // table.
    OpenQuery(dbhouse->qdw, sql, params);
}

void BaseDataPage::BitBtn79Click() {
    // Drops any search filter and shows every student again.
    OpenQuery(dbhouse->qdw, AllStudents);
}

void BaseDataPage::BitBtn38Click() {
    CheckPermission(BaseDataPermission);
    // Exports what qdw holds at the moment, a search result included, together with DBGrid2.
    ExportGridToXls(dbhouse->qdw, DBGrid2);
}
