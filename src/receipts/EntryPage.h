#pragma once
#include "PageBase.h"

// TabSheet1 "单据录入": the receipt being entered.
class EntryPage : public PageBase {
    Q_OBJECT
public:
    explicit EntryPage(TFormmain* main, QWidget* parent = nullptr);
    void BitBtn1Click();
};
