// The dictionary lists on the settings page: the values the program's drop-down lists offer.
#include "DbGrid.h"
#include "GbkLengthLimit.h"
#include "QueryCalls.h"
#include "SettingsPage.h"
#include "Tdbhouse.h"
#include "Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A value is stored as at most this many GBK bytes.
constexpr int ValueMaxBytes = 99;
// This lists every stored pair, ordered by kind and then value. Both the delete and the refresh
// show it.
const QString AllValues = QStringLiteral("select * from x_fzb   order by bz,nr ");
} // namespace

// Row 0 holds the kind list, the value field capped by GbkLengthLimit, and the three buttons. Row
// 1 holds the red hint, and row 2 holds grid DBGrid9 over dbhouse->qcs showing bz and nr. The
// buttons are connected by finding them by object name, so the names given here must match the
// ones looked up below.
QWidget* SettingsPage::buildDictionaryGroup() {
    auto* group = new QGroupBox(QStringLiteral("其它参数设置"), this);
    group->setObjectName("GroupBox8");
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("标志"), group), 0, 0);
    auto* kind = new QComboBox(group);
    kind->setObjectName("ComboBox13");
    // The kinds are fixed: nothing can be typed, and none is chosen at first.
    kind->setEditable(false);
    kind->addItems({QStringLiteral("性别"), QStringLiteral("学校"), QStringLiteral("年级"),
                    QStringLiteral("班级"), QStringLiteral("学期"), QStringLiteral("收款方式")});
    kind->setCurrentIndex(-1);
    grid->addWidget(kind, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("内容"), group), 0, 2);
    auto* value = new QLineEdit(group);
    value->setObjectName("Edit100");
    value->setMinimumWidth(260);
    new GbkLengthLimit(value, ValueMaxBytes);
    grid->addWidget(value, 0, 3);
    // The buttons take columns 4 to 6, which leaves column at 7. The hint and the grid span
    // columns 0 to 6, and the stretch goes to the empty column 7, so any extra width stays to the
    // right of the controls.
    int column = 4;
    const std::pair<const char*, const char*> buttons[] = {
        {"BitBtn49", "保存"}, {"BitBtn50", "删除"}, {"BitBtn70", "刷新所有"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(caption), group);
        b->setObjectName(name);
        b->setAutoDefault(false);
        grid->addWidget(b, 0, column++);
    }
    auto* hint = new QLabel(QStringLiteral("提示：设置好参数后，退出软件再进入参数生效！"), group);
    hint->setObjectName("Label84");
    hint->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(hint, 1, 0, 1, column);
    auto* values = new DbGrid("DBGrid9", group);
    values->setQuery(dbhouse->qcs);
    values->setColumns({{"bz", QStringLiteral("标志")}, {"nr", QStringLiteral("内容")}});
    grid->addWidget(values, 2, 0, 1, column);
    grid->setColumnStretch(column, 1);

    connect(group->findChild<QPushButton*>("BitBtn49"), &QPushButton::clicked, this,
            &SettingsPage::BitBtn49Click);
    connect(group->findChild<QPushButton*>("BitBtn50"), &QPushButton::clicked, this,
            &SettingsPage::BitBtn50Click);
    connect(group->findChild<QPushButton*>("BitBtn70"), &QPushButton::clicked, this,
            &SettingsPage::BitBtn70Click);
    return group;
}

void SettingsPage::BitBtn49Click() {
    auto* kind = control<QComboBox>("ComboBox13");
    auto* value = control<QLineEdit>("Edit100");
    if (kind->currentIndex() < 0) Ui::refuse(QStringLiteral("标志不能为空！"));
    if (value->text().isEmpty()) Ui::refuse(QStringLiteral("内容不能为空！"));
    // bz is the kind's text as listed, and nr is the field's text as typed.
    const QueryParams pair = {{"bz", kind->currentText()}, {"nr", value->text()}};
    // A kind and a value occur once; a failed insert must not lose the pair the delete removed.
    InTransaction([&pair] {
        ExecQuery(dbhouse->qup, "delete from x_fzb where bz= :bz and nr= :nr ", pair);
        ExecQuery(dbhouse->qin, "insert into x_fzb(bz,nr) values(:bz,:nr)", pair);
    });
    value->clear();
    // pair.first() binds only bz, so the grid then lists just the kind that was saved; after
    // saving under 学校, it shows only 学校 rows.
    OpenQuery(dbhouse->qcs, "select * from x_fzb where bz= :bz  order by bz,nr ", {pair.first()});
}

void SettingsPage::BitBtn50Click() {
    Query* qcs = dbhouse->qcs;
    // With no current row, either an empty list or one past its end, the click does nothing.
    if (qcs->isEmpty() || qcs->eof()) return;
    // The current row is deleted by its iid. The grid then shows every kind again, not only the
    // kind it was filtered to.
    ExecQuery(dbhouse->qup, "delete from x_fzb where iid= :iid ", {{"iid", qcs->asInt("iid")}});
    OpenQuery(qcs, AllValues);
}

void SettingsPage::BitBtn70Click() {
    OpenQuery(dbhouse->qcs, AllValues);
}
