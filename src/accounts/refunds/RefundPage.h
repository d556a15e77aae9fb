#pragma once
#include "PageBase.h"

// Page TabSheet14 of the main window.
class RefundPage : public PageBase {
    Q_OBJECT
public:
    explicit RefundPage(TFormmain* main, QWidget* parent = nullptr);
    void BitBtn92Click();
};
