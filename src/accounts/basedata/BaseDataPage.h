#pragma once
#include "PageBase.h"

// Page TabSheet3 of the main window.
class BaseDataPage : public PageBase {
    Q_OBJECT
public:
    explicit BaseDataPage(TFormmain* main, QWidget* parent = nullptr);

    // The hidden "点保存按钮启用打印功能": stores its tick, nothing else reads it.
    void cbb1Click();
};
