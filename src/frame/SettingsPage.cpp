/*
 * Lays out the settings page: the receipt settings box on top, the dictionary box taking the
 * remaining height, and below them a row of four tool buttons wired to the page's click handlers.
 * A switch to the page passes activation on to both boxes and to nothing else.
 */
#include "frame/SettingsPage.h"
#include "pages/accounts/basedata/DictionaryBox.h"
#include "pages/receipts/ReceiptSettingsBox.h"
#include "widgets/GuardedSlot.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(EntryPage* entry, QWidget* parent)
    : PageBase("TabSheet4", parent), m_receipt(new ReceiptSettingsBox(entry, this)),
      m_dictionary(new DictionaryBox(this)) {
    m_layout->addWidget(m_receipt);
    m_layout->addWidget(m_dictionary, 1);

    auto* tools = new QHBoxLayout;
    // One row per button: the object name, the caption in UTF-8 bytes, and the member handler that
    // onClicked connects to.
    struct Tool {
        const char* name;
        const char* caption;
        void (SettingsPage::*click)();
    };
    const Tool buttons[] = {{"SpeedButton36", "数据备份", &SettingsPage::SpeedButton36Click},
                            {"SpeedButton1", "清除缴费数据", &SettingsPage::SpeedButton1Click},
                            {"BitBtn72", "软件操作说明", &SettingsPage::BitBtn72Click},
                            {"SpeedButton27", "在线帮助", &SettingsPage::SpeedButton27Click}};
    for (const Tool& tool : buttons) {
        // The captions are narrow UTF-8 literals, so they must be read with fromUtf8 to keep the
        // Chinese text intact.
        auto* b = new QPushButton(QString::fromUtf8(tool.caption), this);
        b->setObjectName(tool.name);
        tools->addWidget(b);
        onClicked(b, this, tool.click);
    }
    // The stretch after the last button keeps the row packed to the left.
    tools->addStretch(1);
    m_layout->addLayout(tools);
}

void SettingsPage::activate() {
    m_receipt->activate();
    m_dictionary->activate();
}
