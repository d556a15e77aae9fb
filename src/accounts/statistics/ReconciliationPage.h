#pragma once
#include "PageBase.h"

// Page TabSheet11 of the main window.
class ReconciliationPage : public PageBase {
    Q_OBJECT
public:
    explicit ReconciliationPage(TFormmain* main, QWidget* parent = nullptr);
};
