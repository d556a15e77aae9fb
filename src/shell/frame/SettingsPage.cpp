#include "SettingsPage.h"
#include "TGlobal.h"
#include "Tdbhouse.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(EntryPage* entry, QWidget* parent)
    : PageBase("TabSheet4", parent), m_entry(entry) {
    auto* title = new QGroupBox(QStringLiteral("票据抬头设置"), this);
    title->setObjectName("GroupBox11");
    auto* tl = new QGridLayout(title);
    tl->addWidget(new QLabel(QStringLiteral("票据抬头名称："), title), 0, 0);
    auto* e107 = new QLineEdit(title);
    e107->setObjectName("Edit107");
    tl->addWidget(e107, 0, 1);
    auto* b57 = new QPushButton(QStringLiteral("保存"), title);
    b57->setObjectName("BitBtn57");
    tl->addWidget(b57, 0, 2);
    tl->addWidget(new QLabel(QStringLiteral("家长须知1"), title), 1, 0);
    auto* e110 = new QLineEdit(title);
    e110->setObjectName("Edit110");
    tl->addWidget(e110, 1, 1);
    tl->addWidget(new QLabel(QStringLiteral("家长须知2"), title), 2, 0);
    auto* e111 = new QLineEdit(title);
    e111->setObjectName("Edit111");
    tl->addWidget(e111, 2, 1);
    auto* b71 = new QPushButton(QStringLiteral("保存"), title);
    b71->setObjectName("BitBtn71");
    tl->addWidget(b71, 2, 2);
    m_layout->addWidget(title);
    connect(b57, &QPushButton::clicked, this, &SettingsPage::BitBtn57Click);
    connect(b71, &QPushButton::clicked, this, &SettingsPage::BitBtn71Click);

    auto* paper = new QGroupBox(QStringLiteral("打印纸张设置"), this);
    paper->setObjectName("GroupBox15");
    auto* pl = new QVBoxLayout(paper);
    const char* layouts[] = {"A4二等份( 纸规格:241X140)", "A4三等份(纸规格241X93)", "A4整张纸打印(一式二份)",
                             "POS58打印纸打印(类似超市小票纸)"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(layouts[i]), paper);
        r->setObjectName(QStringLiteral("rrbb%1").arg(i + 1));
        r->setChecked(i == 0);
        pl->addWidget(r);
        // A click by the user, not a selection by code, saves the layout.
        connect(r, &QRadioButton::clicked, this, [this, i] { rrbbClick(i + 1); });
    }
    m_layout->addWidget(paper);

    m_layout->addWidget(buildDictionaryGroup(), 1);

    auto* tools = new QHBoxLayout;
    const std::pair<const char*, const char*> buttons[] = {{"SpeedButton36", "数据备份"},
                                                           {"SpeedButton1", "清除缴费数据"},
                                                           {"BitBtn72", "软件操作说明"},
                                                           {"SpeedButton27", "在线帮助"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        tools->addWidget(b);
    }
    tools->addStretch(1);
    m_layout->addLayout(tools);
    connect(control<QPushButton>("SpeedButton36"), &QPushButton::clicked, this,
            &SettingsPage::SpeedButton36Click);
    connect(control<QPushButton>("SpeedButton1"), &QPushButton::clicked, this,
            &SettingsPage::SpeedButton1Click);
    connect(control<QPushButton>("BitBtn72"), &QPushButton::clicked, this, &SettingsPage::BitBtn72Click);
    connect(control<QPushButton>("SpeedButton27"), &QPushButton::clicked, this,
            &SettingsPage::SpeedButton27Click);
}

void SettingsPage::activate() {
    control<QLineEdit>("Edit110")->setText(AppGlobal->strjxz1);
    control<QLineEdit>("Edit111")->setText(AppGlobal->strjxz2);
    const QString& d = AppGlobal->strdydx;
    const int index = d == "2" ? 1 : d == "3" ? 2 : d == "4" ? 3 : 4;
    control<QRadioButton>(QStringLiteral("rrbb%1").arg(index))->setChecked(true);
    Query* qcs = dbhouse->qcs;
    qcs->close();
    qcs->clear();
    qcs->add("select * from x_fzb order by bz,nr ");
    qcs->open();
    control<QLineEdit>("Edit107")->setText(AppGlobal->strbtr);
}
