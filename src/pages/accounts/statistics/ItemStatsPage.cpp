#include "pages/accounts/statistics/ItemStatsPage.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/PrintTables.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "widgets/ComboFill.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ItemStatsPage::ItemStatsPage(QWidget* parent) : PageBase("TabSheet13", parent) {
    beginGroup(QStringLiteral("查询条件"));
    Edit116 = addDateEdit("Edit116", QStringLiteral("填单日期从"));
    BitBtn89 = addButton("BitBtn89", QStringLiteral(">>>"));
    Edit117 = addDateEdit("Edit117", QStringLiteral("到"));
    BitBtn90 = addButton("BitBtn90", QStringLiteral(">>>"));
    cbmc = addCombo("cbmc", QStringLiteral("项目名称"), 140);
    BitBtn82 = addButton("BitBtn82", QStringLiteral("统计"));
    BitBtn88 = addButton("BitBtn88", QStringLiteral("导出Excel"));
    newRow();
    ComboBox27 = addCombo("ComboBox27", QStringLiteral("年级"));
    ComboBox28 = addCombo("ComboBox28", QStringLiteral("班级"));
    registerList(ListKind::Grade, ComboBox27);
    registerList(ListKind::Class, ComboBox28);
    pgxm = new QProgressBar(this);
    pgxm->setObjectName("pgxm");
    pgxm->setRange(0, 1);
    pgxm->setValue(0);
    m_row->addWidget(pgxm, 1);
    newRow();
    Label115 = addLabel("Label115", QStringLiteral("(年级为空则查询所有年级)"));
    endGroup();

    DBGrid16 = addGrid("DBGrid16", dbhouse->qxmtj, true);
    DBGrid16->setColumns({{"gg", QStringLiteral("项目名称")},
                          {"njmc", QStringLiteral("年级")},
                          {"bjmc", QStringLiteral("班级")},
                          {"rs", QStringLiteral("数量")},
                          {"je", QStringLiteral("金额")}});
    DBGrid16->setAmountFields({"je"});
    sbxm = new PanelStatusBar(
        "sbxm", {QStringLiteral("合计数量"), QString(), QStringLiteral("合计金额"), QString()}, this);
    m_layout->addWidget(sbxm);

    // Owned by their buttons.
    new DateButton(Edit116, BitBtn89, Edit117);
    new DateButton(Edit117, BitBtn90, cbmc);

    onClicked(BitBtn82, this, &ItemStatsPage::BitBtn82Click);
    onClicked(BitBtn88, this, &ItemStatsPage::BitBtn88Click);
}

void ItemStatsPage::refillItems() {
    FillCombos("select * from x_spb order by gg ", QString(), "gg", {cbmc}, cbmc);
}

void ItemStatsPage::BitBtn82Click() {
    const WaitCursor wait;
    if (Edit116->text().isEmpty() || Edit117->text().isEmpty()) Ui::refuse(QStringLiteral("日期不能为空！"));
    // Both dates are read before anything is written, so a bad one changes nothing.
    const QDate from = Numbers::toDate(Edit116->text());
    const QDate to = Numbers::toDate(Edit117->text());

    // The emptying and the new groups stand or fall together: a failed run leaves the last
    // result whole. The table is this copy's own (PrintTables), so the run takes no write lock.
    PrintTables::inTransaction([&] { refillWorkTable(from, to); });

    Query* sum = dbhouse->qsum;
    OpenQuery(sum, "select sum(rs) as expr1001,sum(je) as expr1002 from x_xmtjb ");
    sbxm->setPanelText(1, Numbers::formatGeneral(sum->asFloat("expr1001")));
    sbxm->setPanelText(3, Numbers::formatAmount(sum->asFloat("expr1002")));
    sum->close();

    OpenQuery(dbhouse->qxmtj, "select * from x_xmtjb order by gg,njmc,bjmc ");
}

void ItemStatsPage::refillWorkTable(const QDate& from, const QDate& to) {
    ExecQuery(dbhouse->qup, "delete from x_xmtjb ");

    Query* groups = dbhouse->qcx;
    groups->close();
    groups->clear();
    groups->add("select gg,njmc,bjmc,sum(je) as expr1001 from x_djmxb where djrq>= :rq0 and djrq<= :rq1 ");
    groups->setParam("rq0", from);
    groups->setParam("rq1", to);
    if (cbmc->currentText() != QStringLiteral("所有"))
        AddFilter({groups}, " and gg= :gg ", "gg", cbmc->currentText());
    if (!ComboBox27->currentText().isEmpty())
        AddFilter({groups}, " and njmc= :njmc ", "njmc", ComboBox27->currentText());
    if (!ComboBox28->currentText().isEmpty())
        AddFilter({groups}, " and bjmc= :bjmc ", "bjmc", ComboBox28->currentText());
    groups->add(" group by gg,njmc,bjmc order by gg,njmc,bjmc ");
    groups->open();
    // Every group is walked below anyway: reading them in now counts them without running the
    // grouping a second time.
    groups->fetchAll();

    // A range of 0 to 0 would show a busy indicator; 0 of 1 is the empty bar of a run without groups.
    pgxm->setRange(0, qMax(1, groups->recordCount()));
    pgxm->setValue(0);

    // Each statement keeps its text from group to group, so the query runs it prepared once.
    Query* insert = dbhouse->qin;
    Query* count = dbhouse->qsum;
    for (groups->first(); !groups->eof(); groups->next()) {
        // setValue repaints at once whenever the bar visibly moves.
        pgxm->setValue(pgxm->value() + 1);
        const QVariant grade = groups->asText("njmc");
        const QVariant className = groups->asText("bjmc");
        OpenQuery(count, "select count(*) as expr1001 from x_dwmcb where njmc= :njmc and bjmc= :bjmc ",
                  {{"njmc", grade}, {"bjmc", className}});
        const qint64 students = count->isEmpty() ? 0 : count->asInt("expr1001");
        ExecQuery(insert,
                  "insert into x_xmtjb(gg,njmc,bjmc,rs,je)\n"
                  " values( :gg,:njmc,:bjmc,:rs,:je ) ",
                  {{"gg", groups->asText("gg")},
                   {"njmc", grade},
                   {"bjmc", className},
                   {"rs", students},
                   {"je", RoundToCents(groups->asFloat("expr1001"))}});
    }
    groups->close();
    dbhouse->qsum->close();
}

void ItemStatsPage::BitBtn88Click() {
    ExportGridToXls(dbhouse->qxmtj, DBGrid16);
}
