#pragma once
#include "widgets/PageBase.h"

class DictionaryBox;
class EntryPage;
class ReceiptSettingsBox;

// TabSheet4 "在线帮助", the settings page: receipt title and notices, paper layout,
// dictionary lists, backup, clearing and help.
class SettingsPage : public PageBase {
    Q_OBJECT
public:
    // entry: the page a change of the paper layout starts a new receipt on.
    explicit SettingsPage(EntryPage* entry, QWidget* parent = nullptr);

    // What a switch to this page shows; runs none of the controls' click actions.
    void activate() override;

    // Receipt title, notices and paper layout.
    ReceiptSettingsBox* receiptBox() const { return m_receipt; }
    // Dictionary lists "其它参数设置".
    DictionaryBox* dictionaryBox() const { return m_dictionary; }
    // Backup, clearing, help (SettingsPageMaintenance.cpp).
    void SpeedButton36Click();
    void SpeedButton1Click();
    void BitBtn72Click();
    void SpeedButton27Click();

private:
    ReceiptSettingsBox* m_receipt;
    DictionaryBox* m_dictionary;
};
