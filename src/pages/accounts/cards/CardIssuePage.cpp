/*
 * Records which attendance cards a student was given. A panel with the name, two teacher lists, a
 * date and seven card-number edits sits above a grid of that date's issues, on the shared query
 * dbhouse->qtk. Enter walks the fields through the m_enter map that the event filter reads. Saving
 * inserts one x_tkk row holding the count of filled cards, deleting removes the grid's current
 * row, and openIssues reopens the grid after each.
 */
#include "pages/accounts/cards/CardIssuePage.h"
#include "core/Ui.h"
#include "core/data/ListedRows.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "pages/receipts/PickerQuery.h"
#include "pages/receipts/TFormdcdw.h"
#include "widgets/DbGrid.h"
#include "widgets/GuardedSlot.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char* const IssuesOfTheDay = "select * from x_tkk where drq= :drq order by iid ";
}

CardIssuePage::CardIssuePage(QWidget* parent) : PageBase("TabSheet7", parent) {
    // The panel is built first so that buildNavigation finds every field, ek included, already
    // created.
    buildPanel();
    DBGrid7 = addGrid("DBGrid7", dbhouse->qtk);
    DBGrid7->setColumns(issueColumns());
    buildNavigation();
}

QList<GridColumn> CardIssuePage::issueColumns() {
    // Four fixed columns come first, then bh1 to bh7 captioned 卡号1 to 卡号7, eleven columns in all.
    QList<GridColumn> columns{{"dwmc", QStringLiteral("学生姓名")},
                              {"bzrxm", QStringLiteral("班主任")},
                              {"pxsxm", QStringLiteral("培训师")},
                              {"drq", QStringLiteral("发放日期")}};
    for (int k = 1; k <= CardCount; ++k)
        columns.append({"bh" + QString::number(k), QStringLiteral("卡号%1").arg(k)});
    return columns;
}

void CardIssuePage::buildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Panel1);
    m_layout->addWidget(Panel1);

    // Created in the order of the Enter road, so Tab follows it too.
    auto edit = [this](const char* name, int width = 110) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(Panel1);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(30);
        c->setMinimumWidth(110);
        return c;
    };
    auto button = [this](const char* name, const QString& caption, void (CardIssuePage::*click)()) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(name);
        b->setAutoDefault(false);
        onClicked(b, this, click);
        return b;
    };
    auto label = [this](const QString& caption) { return new QLabel(caption, Panel1); };

    Edit82 = edit("Edit82");
    BitBtn42 = button("BitBtn42", QStringLiteral(">>>"), &CardIssuePage::BitBtn42Click);
    ComboBox8 = combo("ComboBox8");
    ComboBox9 = combo("ComboBox9");
    registerList(ListKind::Payee, ComboBox8);
    registerList(ListKind::Payee, ComboBox9);
    Edit84 = edit("Edit84", 90);
    grid->addWidget(label(QStringLiteral("学生姓名")), 0, 0);
    grid->addWidget(Edit82, 0, 1);
    grid->addWidget(BitBtn42, 0, 2);
    grid->addWidget(label(QStringLiteral("班主任")), 0, 3);
    grid->addWidget(ComboBox8, 0, 4);
    grid->addWidget(label(QStringLiteral("培训师")), 0, 5);
    grid->addWidget(ComboBox9, 0, 6);
    grid->addWidget(label(QStringLiteral("日期")), 0, 7);
    grid->addWidget(Edit84, 0, 8);

    // Four cards go to a row: card k+1 has its label in grid row 1 + k/4 at column (k%4)*2, with
    // its edit beside it. So card 6 (k = 5) sits in row 2, columns 2 and 3, and cards 5 to 7 share
    // row 2.
    for (int k = 0; k < CardCount; ++k) {
        ek[k] = edit(qPrintable(QStringLiteral("ek%1").arg(k + 1)), 90);
        grid->addWidget(label(QStringLiteral("卡号%1").arg(k + 1)), 1 + k / 4, (k % 4) * 2);
        grid->addWidget(ek[k], 1 + k / 4, (k % 4) * 2 + 1);
    }

    auto* buttons = new QHBoxLayout;
    BitBtn40 = button("BitBtn40", QStringLiteral("保存"), &CardIssuePage::BitBtn40Click);
    BitBtn41 = button("BitBtn41", QStringLiteral("删除"), &CardIssuePage::BitBtn41Click);
    BitBtn48 = button("BitBtn48", QStringLiteral("重填"), &CardIssuePage::BitBtn48Click);
    for (QPushButton* b : {BitBtn40, BitBtn41, BitBtn48})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // The buttons span row 3 across columns 0 to 8, and the stretch on the empty column 9 keeps
    // the fields packed to the left.
    grid->addLayout(buttons, 3, 0, 1, 9);
    grid->setColumnStretch(9, 1);
}

void CardIssuePage::buildNavigation() {
    auto focus = [](QWidget* w) { return [w] { w->setFocus(); }; };
    // Enter leads from the teacher lists to the date, through the cards in order, and finally to
    // 保存. On the name it opens the picker instead.
    m_enter = {
        {Edit82, [this] { BitBtn42Click(); }},
        {ComboBox8, focus(ComboBox9)},
        {ComboBox9, focus(Edit84)},
        {Edit84, focus(ek[0])},
        {ek[CardCount - 1], focus(BitBtn40)},
    };
    for (int k = 0; k + 1 < CardCount; ++k)
        m_enter.insert(ek[k], focus(ek[k + 1]));
    // The filter goes on each of the eleven keys: the five listed above plus ek[0] to ek[5] from
    // the loop.
    for (QObject* field : m_enter.keys())
        field->installEventFilter(this);
}

bool CardIssuePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return PageBase::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Keys other than Return and Enter, and Enter on a field with no action, go on to the widget
    // untouched. A matching action consumes the Enter.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const auto action = m_enter.constFind(watched);
    if (action == m_enter.constEnd()) return false;
    (*action)();
    return true;
}

void CardIssuePage::openIssues() {
    // The date is read before the query is closed, so a date that does not read leaves the current
    // list as it was.
    const QDate day = Numbers::toDate(Edit84->text());
    Query* qtk = dbhouse->qtk;
    qtk->close();
    qtk->clear();
    qtk->add(IssuesOfTheDay);
    qtk->setParam("drq", day);
    qtk->open();
}

void CardIssuePage::activate() {
    Edit84->setText(Numbers::formatDate(QDate::currentDate()));
    openIssues();
}

void CardIssuePage::clearCards() {
    for (QLineEdit* e : ek)
        e->clear();
    Edit84->setText(Numbers::formatDate(QDate::currentDate()));
}

void CardIssuePage::BitBtn42Click() {
    const PickerQuery q(dbhouse->qdcdw, TFormdcdw::ButtonSql, {"pyzjh", "dwmc"}, Edit82->text());
    // No match: the typed name stays.
    if (q->isEmpty()) {
        ComboBox8->setFocus();
        return;
    }
    TFormdcdw dialog(window());
    // If the picker is cancelled, the typed name and the focus stay where they were.
    if (!dialog.run()) return;
    Edit82->setText(q->asText("dwmc"));
    ComboBox8->setFocus();
}

void CardIssuePage::BitBtn40Click() {
    if (Edit82->text().isEmpty()) Ui::refuse(QStringLiteral("学生姓名不能为空！"));
    if (Edit84->text().isEmpty()) Ui::refuse(QStringLiteral("日期不能为空！"));
    // A day that does not read ends the save before anything is written.
    const QDate day = Numbers::toDate(Edit84->text());
    // zs counts the filled card edits: with cards 1, 2 and 5 filled it is 3. The empty cards are
    // stored as empty text.
    int count = 0;
    for (const QLineEdit* e : ek)
        if (!e->text().isEmpty()) ++count;

    Query* qin = dbhouse->qin;
    qin->close();
    qin->clear();
    qin->add("insert into x_tkk(dwmc,bzrxm,pxsxm,drq,bh1,bh2,bh3,bh4,bh5,bh6,bh7,zs) "
             "values(:dwmc,:bzrxm,:pxsxm,:drq,:bh1,:bh2,:bh3,:bh4,:bh5,:bh6,:bh7,:zs)");
    qin->setParam("dwmc", Edit82->text());
    qin->setParam("bzrxm", ComboBox8->currentText());
    qin->setParam("pxsxm", ComboBox9->currentText());
    qin->setParam("drq", day);
    for (int k = 0; k < CardCount; ++k)
        qin->setParam("bh" + QString::number(k + 1), ek[k]->text());
    qin->setParam("zs", count);
    qin->execSql();

    // The student and the two teachers stay for the next issue.
    clearCards();
    ek[0]->setFocus();
    // The list shown afterwards is today's, since clearCards reset the date, so an issue saved for
    // another day does not appear in it.
    openIssues();
}

void CardIssuePage::BitBtn41Click() {
    Query* qtk = dbhouse->qtk;
    if (qtk->isEmpty() || qtk->eof()) return;
    // The key and the row are taken before the question is asked, and the row goes to
    // WriteListedRows together with the delete.
    const qint64 iid = qtk->asInt("iid");
    const ListedRows issue = ListedRows::currentRow(qtk, "x_tkk", "iid");
    if (!Ui::ask(QStringLiteral("您确定要删除此条选中的记录吗？"))) return;
    WriteListedRows(issue, [iid] {
        Query* qup = dbhouse->qup;
        qup->close();
        qup->clear();
        qup->add("delete from x_tkk where iid= :iid ");
        qup->setParam("iid", iid);
        qup->execSql();
    });
    // The list is reopened for the date in Edit84, which a delete leaves unchanged.
    openIssues();
}

void CardIssuePage::BitBtn48Click() {
    clearCards();
}
