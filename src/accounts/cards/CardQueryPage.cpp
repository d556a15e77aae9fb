/*
 * Builds page TabSheet8, a search over x_tkk. It has a group of filter fields and buttons, grid
 * DBGrid8 over dbhouse->qfkcx, and a status bar whose second panel shows the row count. 查询
 * rebuilds qfkcx from the filled fields and opens it. 导出Exce and 打印 act only while that query is
 * open with rows. The two date fields get their pickers from DateButton.
 */
#include "CardQueryPage.h"
#include "CardIssuePage.h"
#include "DateButton.h"
#include "DbGrid.h"
#include "GridExport.h"
#include "Numbers.h"
#include "TFormgzsckbbtong1.h"
#include "TFormmain.h"
#include "Tdbhouse.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

CardQueryPage::CardQueryPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet8", main, parent) {
    buildFilters();

    DBGrid8 = addGrid("DBGrid8", dbhouse->qfkcx);
    DBGrid8->setColumns(CardIssuePage::issueColumns());

    ssb1 = new QStatusBar(this);
    ssb1->setObjectName("ssb1");
    ssb1->setSizeGripEnabled(false);
    // Panel 0 holds the caption. Panel 1 holds the count that BitBtn45Click writes, and it stays
    // empty until the first search.
    const QString captions[] = {QStringLiteral("记录数："), QString()};
    for (int i = 0; i < 2; ++i) {
        ssb1Panels[i] = new QLabel(captions[i], ssb1);
        ssb1Panels[i]->setObjectName(QStringLiteral("ssb1Panel%1").arg(i));
        ssb1Panels[i]->setMinimumWidth(80);
        ssb1->addWidget(ssb1Panels[i]);
    }
    m_layout->addWidget(ssb1);
}

void CardQueryPage::buildFilters() {
    GroupBox6 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox6->setObjectName("GroupBox6");
    auto* row = new QHBoxLayout(GroupBox6);
    m_layout->addWidget(GroupBox6);

    // Both helpers append to the one row, so the row reads in the order of the calls below.
    auto edit = [this, row](const char* name, const QString& label, int width) {
        row->addWidget(new QLabel(label, GroupBox6));
        auto* e = new QLineEdit(GroupBox6);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        row->addWidget(e);
        return e;
    };
    auto button = [this, row](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, GroupBox6);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    Edit85 = edit("Edit85", QStringLiteral("学生姓名"), 90);
    Edit86 = edit("Edit86", QStringLiteral("卡号"), 90);
    Edit87 = edit("Edit87", QStringLiteral("发放日期从"), 90);
    BitBtn43 = button("BitBtn43", QStringLiteral(">>>"));
    Edit88 = edit("Edit88", QStringLiteral("到"), 90);
    BitBtn44 = button("BitBtn44", QStringLiteral(">>>"));
    BitBtn45 = button("BitBtn45", QStringLiteral("查询"));
    BitBtn46 = button("BitBtn46", QStringLiteral("导出Exce"));
    BitBtn47 = button("BitBtn47", QStringLiteral("打印"));
    row->addStretch(1);
    connect(BitBtn45, &QPushButton::clicked, this, &CardQueryPage::BitBtn45Click);
    connect(BitBtn46, &QPushButton::clicked, this, &CardQueryPage::BitBtn46Click);
    connect(BitBtn47, &QPushButton::clicked, this, &CardQueryPage::BitBtn47Click);

    // A picked first day moves on to the last; the last day's button stays shown after its picker.
    new DateButton(Edit87, BitBtn43, Edit88);
    (new DateButton(Edit88, BitBtn44))->setHideAfterPicker(false);
}

// The statement is built piecewise by add, so the previous search's text is cleared first. Each
// filter is a prefix match. With 王 alone, the query becomes select * from x_tkk where dwmc like
// :dwmc order by dwmc, with dwmc bound to 王%. An empty name binds %, which matches every non-null
// dwmc.
void CardQueryPage::BitBtn45Click() {
    Query* q = dbhouse->qfkcx;
    q->close();
    q->clear();
    q->add("select * from x_tkk where dwmc like :dwmc ");
    q->setParam("dwmc", Edit85->text() + "%");
    if (!Edit86->text().isEmpty()) {
        q->add(
            " and (bh1 like :bh1 or bh2 like :bh2 or bh3 like :bh3 or bh4 like :bh4 or bh5 like :bh5 or bh6 "
            "like :bh6 or bh7 like :bh7 ) ");
        // Each of bh1 to bh7 takes the same prefix, so a card number found in any of the seven
        // columns matches.
        for (int k = 1; k <= 7; ++k)
            q->setParam("bh" + QString::number(k), Edit86->text() + "%");
    }
    // A day that does not read ends the query here, with the list closed.
    if (!Edit87->text().isEmpty()) {
        q->add(" and drq>= :rq0 ");
        q->setParam("rq0", Numbers::toDate(Edit87->text()));
    }
    if (!Edit88->text().isEmpty()) {
        q->add(" and drq<= :rq1 ");
        q->setParam("rq1", Numbers::toDate(Edit88->text()));
    }
    q->add(" order by dwmc ");
    q->open();
    // A date that fails to read throws before this line, so the panel keeps the previous count.
    ssb1Panels[1]->setText(QString::number(q->recordCount()));
}

// Export and print need qfkcx to be open with at least one row; otherwise their clicks do nothing.
bool CardQueryPage::listed() const {
    return dbhouse->qfkcx->active() && !dbhouse->qfkcx->isEmpty();
}

void CardQueryPage::BitBtn46Click() {
    if (listed()) ExportGridToExcel(DBGrid8);
}

void CardQueryPage::BitBtn47Click() {
    if (!listed()) return;
    TFormgzsckbbtong1 form;
    form.prepare();
    form.preview(window());
}
