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
    void SpeedButton36Click(); // "数据备份"
    void SpeedButton1Click();  // "清除缴费数据"
    void BitBtn72Click();      // "软件操作说明"
    void SpeedButton27Click(); // "在线帮助"

private:
    ReceiptSettingsBox* m_receipt;
    DictionaryBox* m_dictionary;
};
