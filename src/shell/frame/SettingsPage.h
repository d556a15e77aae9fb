#pragma once
#include "PageBase.h"

class EntryPage;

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
    void BitBtn57Click();
    void BitBtn71Click();
    void rrbbClick(int index); // 1..4
    // Dictionary lists "其它参数设置" (SettingsPageDictionary.cpp).
    void BitBtn49Click();
    void BitBtn50Click();
    void BitBtn70Click();
    // Backup, clearing, help.
    void SpeedButton36Click();
    void SpeedButton1Click();
    void BitBtn72Click();
    void SpeedButton27Click();

private:
    QWidget* buildDictionaryGroup();

    EntryPage* m_entry;
};
