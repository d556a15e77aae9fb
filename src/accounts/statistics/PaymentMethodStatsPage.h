#pragma once
#include "PageBase.h"

// Page TabSheet12 of the main window.
class PaymentMethodStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit PaymentMethodStatsPage(TFormmain* main, QWidget* parent = nullptr);
};
