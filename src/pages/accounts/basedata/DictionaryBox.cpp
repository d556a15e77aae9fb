/*
 * Maintains the kind and value pairs of table x_fzb. A fixed list of kinds, a value edit limited
 * to 99 GBK bytes, and save, delete and refresh buttons sit above a grid that shows dbhouse->qcs.
 * Each handler reopens qcs, so the grid always shows what the last action listed. activate lists
 * every pair. Saving replaces one pair inside a transaction and then lists only that kind.
 * Deleting removes the current row by iid and lists every pair again.
 */
#include "pages/accounts/basedata/DictionaryBox.h"
#include "core/Ui.h"
#include "core/data/ListedRows.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "widgets/DbGrid.h"
#include "widgets/GbkLengthLimit.h"
#include "widgets/GuardedSlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A value is stored as at most this many GBK bytes.
constexpr int ValueMaxBytes = 99;
// Ordering by bz and then nr keeps each kind's values together in the grid.
const QString AllValues = QStringLiteral("select * from x_fzb   order by bz,nr ");
} // namespace

DictionaryBox::DictionaryBox(QWidget* parent) : QGroupBox(QStringLiteral("其它参数设置"), parent) {
    setObjectName("GroupBox8");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("标志"), this), 0, 0);
    ComboBox13 = new QComboBox(this);
    ComboBox13->setObjectName("ComboBox13");
    // The kinds are fixed: nothing can be typed, and none is chosen at first.
    ComboBox13->setEditable(false);
    ComboBox13->addItems({QStringLiteral("性别"), QStringLiteral("学校"), QStringLiteral("年级"),
                          QStringLiteral("班级"), QStringLiteral("学期"), QStringLiteral("收款方式")});
    // With index -1 the box starts blank, so saving is refused until a kind is picked.
    ComboBox13->setCurrentIndex(-1);
    grid->addWidget(ComboBox13, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("内容"), this), 0, 2);
    Edit100 = new QLineEdit(this);
    Edit100->setObjectName("Edit100");
    Edit100->setMinimumWidth(260);
    new GbkLengthLimit(Edit100, ValueMaxBytes);
    grid->addWidget(Edit100, 0, 3);
    // The three buttons take columns 4, 5 and 6, which leaves column at 7. The hint, the grid and
    // the stretch all use that 7 as their span or column.
    int column = 4;
    auto button = [&](const char* name, const char* caption, void (DictionaryBox::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        grid->addWidget(b, 0, column++);
        onClicked(b, this, handler);
        return b;
    };
    BitBtn49 = button("BitBtn49", "保存", &DictionaryBox::BitBtn49Click);
    BitBtn50 = button("BitBtn50", "删除", &DictionaryBox::BitBtn50Click);
    BitBtn70 = button("BitBtn70", "刷新所有", &DictionaryBox::BitBtn70Click);
    auto* hint = new QLabel(QStringLiteral("提示：设置好参数后，退出软件再进入参数生效！"), this);
    hint->setObjectName("Label84");
    hint->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(hint, 1, 0, 1, column);
    DBGrid9 = new DbGrid("DBGrid9", this);
    DBGrid9->setQuery(dbhouse->qcs);
    DBGrid9->setColumns({{"bz", QStringLiteral("标志")}, {"nr", QStringLiteral("内容")}});
    grid->addWidget(DBGrid9, 2, 0, 1, column);
    grid->setColumnStretch(column, 1);
}

// The statement is set on qcs directly instead of through OpenQuery. Apart from its spacing it is
// the same as AllValues.
void DictionaryBox::activate() {
    Query* qcs = dbhouse->qcs;
    qcs->close();
    qcs->clear();
    qcs->add("select * from x_fzb order by bz,nr ");
    qcs->open();
}

void DictionaryBox::BitBtn49Click() {
    // A negative index means no kind has been chosen since the constructor cleared the box.
    if (ComboBox13->currentIndex() < 0) Ui::refuse(QStringLiteral("标志不能为空！"));
    if (Edit100->text().isEmpty()) Ui::refuse(QStringLiteral("内容不能为空！"));
    const QueryParams pair = {{"bz", ComboBox13->currentText()}, {"nr", Edit100->text()}};
    // A kind and a value occur once; a failed insert must not lose the pair the delete removed.
    InTransaction([&pair] {
        ExecQuery(dbhouse->qup, "delete from x_fzb where bz= :bz and nr= :nr ", pair);
        ExecQuery(dbhouse->qin, "insert into x_fzb(bz,nr) values(:bz,:nr)", pair);
    });
    Edit100->clear();
    // The list narrows to the kind just saved, since pair.first() is the bz entry. For example,
    // saving "年级" with any value shows only the 年级 rows.
    OpenQuery(dbhouse->qcs, "select * from x_fzb where bz= :bz  order by bz,nr ", {pair.first()});
}

// No confirmation is asked. The current row goes by its iid, and an empty list or a position past
// the last row does nothing.
void DictionaryBox::BitBtn50Click() {
    Query* qcs = dbhouse->qcs;
    if (qcs->isEmpty() || qcs->eof()) return;
    const qint64 iid = qcs->asInt("iid");
    WriteListedRows(ListedRows::currentRow(qcs, "x_fzb", "iid"), [iid] {
        ExecQuery(dbhouse->qup, "delete from x_fzb where iid= :iid ", {{"iid", iid}});
    });
    OpenQuery(qcs, AllValues);
}

// Lists every pair again, with no filter by kind.
void DictionaryBox::BitBtn70Click() {
    OpenQuery(dbhouse->qcs, AllValues);
}
