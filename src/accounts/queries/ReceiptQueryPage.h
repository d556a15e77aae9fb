#pragma once
#include "PageBase.h"

// Page TabSheet2 of the main window.
class ReceiptQueryPage : public PageBase {
    Q_OBJECT
public:
    explicit ReceiptQueryPage(TFormmain* main, QWidget* parent = nullptr);
    void BitBtn12Click();
};
