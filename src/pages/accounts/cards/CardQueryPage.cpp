/*
 * Searches the card issues in x_tkk by student name, card number and issue date. Results show in
 * DBGrid8 over dbhouse->qfkcx with the issue page's columns, and the row count goes in the status
 * bar. Export and print run only while that list is open and has rows.
 */
#include "pages/accounts/cards/CardQueryPage.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/accounts/cards/CardIssuePage.h"
#include "pages/accounts/cards/TFormgzsckbbtong1.h"
#include "widgets/DateButton.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PanelStatusBar.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CardQueryPage::CardQueryPage(QWidget* parent) : PageBase("TabSheet8", parent) {
    GroupBox6 = beginGroup(QStringLiteral("查询条件"));
    GroupBox6->setObjectName("GroupBox6");
    Edit85 = addEdit("Edit85", QStringLiteral("学生姓名"), 90);
    Edit86 = addEdit("Edit86", QStringLiteral("卡号"), 90);
    Edit87 = addDateEdit("Edit87", QStringLiteral("发放日期从"));
    BitBtn43 = addButton("BitBtn43", QStringLiteral(">>>"));
    Edit88 = addDateEdit("Edit88", QStringLiteral("到"));
    BitBtn44 = addButton("BitBtn44", QStringLiteral(">>>"));
    BitBtn45 = addButton("BitBtn45", QStringLiteral("查询"));
    BitBtn46 = addButton("BitBtn46", QStringLiteral("导出Exce"));
    BitBtn47 = addButton("BitBtn47", QStringLiteral("打印"));
    endGroup();
    onClicked(BitBtn45, this, &CardQueryPage::BitBtn45Click);
    onClicked(BitBtn46, this, &CardQueryPage::BitBtn46Click);
    onClicked(BitBtn47, this, &CardQueryPage::BitBtn47Click);
    // A picked first day moves on to the last; the last day's button stays shown after its picker.
    new DateButton(Edit87, BitBtn43, Edit88);
    (new DateButton(Edit88, BitBtn44))->setHideAfterPicker(false);

    DBGrid8 = addGrid("DBGrid8", dbhouse->qfkcx);
    DBGrid8->setColumns(CardIssuePage::issueColumns());
    ssb1 = new PanelStatusBar("ssb1", {QStringLiteral("记录数："), QString()}, this);
    m_layout->addWidget(ssb1);
}

void CardQueryPage::BitBtn45Click() {
    Query* q = dbhouse->qfkcx;
    q->close();
    q->clear();
    // Names match from the start: typing Li finds every name beginning with Li, and an empty edit
    // gives the pattern % alone.
    q->add("select * from x_tkk where dwmc like :dwmc ");
    q->setParam("dwmc", Edit85->text() + "%");
    if (!Edit86->text().isEmpty()) {
        // A card number matches when any of the seven card columns starts with it. Each
        // placeholder gets the same text, so 102 matches a row whose bh3 is 10234.
        q->add(
            " and (bh1 like :bh1 or bh2 like :bh2 or bh3 like :bh3 or bh4 like :bh4 or bh5 like :bh5 or bh6 "
            "like :bh6 or bh7 like :bh7 ) ");
        for (int k = 1; k <= 7; ++k)
            q->setParam("bh" + QString::number(k), Edit86->text() + "%");
    }
    // A day that does not read ends the query here, with the list closed.
    if (!Edit87->text().isEmpty()) {
        // Both bounds are inclusive, and either may be left empty to leave that end open.
        q->add(" and drq>= :rq0 ");
        q->setParam("rq0", Numbers::toDate(Edit87->text()));
    }
    if (!Edit88->text().isEmpty()) {
        q->add(" and drq<= :rq1 ");
        q->setParam("rq1", Numbers::toDate(Edit88->text()));
    }
    q->add(" order by dwmc ");
    q->open();
    ssb1->setPanelText(1, QString::number(q->recordCount()));
}

bool CardQueryPage::listed() const {
    return dbhouse->qfkcx->active() && !dbhouse->qfkcx->isEmpty();
}

void CardQueryPage::BitBtn46Click() {
    if (listed()) ExportGridToExcel(DBGrid8);
}

void CardQueryPage::BitBtn47Click() {
    if (!listed()) return;
    // prepare comes before preview, and preview is given this page's window.
    TFormgzsckbbtong1 form;
    form.prepare();
    form.preview(window());
}
