/*
 * Builds the settings page from the receipt settings box, the dictionary box, which takes all
 * spare height, and a row of four tool buttons. Each button is then wired to its click handler by
 * looking it up by object name, so the names in the button table and in the connect calls must
 * agree. activate passes the page switch on to both boxes.
 */
#include "shell/frame/SettingsPage.h"
#include "accounts/basedata/DictionaryBox.h"
#include "receipts/ReceiptSettingsBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(EntryPage* entry, QWidget* parent)
    : PageBase("TabSheet4", parent), m_receipt(new ReceiptSettingsBox(entry, this)),
      m_dictionary(new DictionaryBox(this)) {
    m_layout->addWidget(m_receipt);
    m_layout->addWidget(m_dictionary, 1);

    auto* tools = new QHBoxLayout;
    const std::pair<const char*, const char*> buttons[] = {{"SpeedButton36", "数据备份"},
                                                           {"SpeedButton1", "清除缴费数据"},
                                                           {"BitBtn72", "软件操作说明"},
                                                           {"SpeedButton27", "在线帮助"}};
    // The buttons are children of this page, so control<>() finds them through findChild by the
    // object name set here.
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
    m_receipt->activate();
    m_dictionary->activate();
}
