#pragma once
#include "PageBase.h"

// Page TabSheet9 of the main window.
class ReceivablesPage : public PageBase {
    Q_OBJECT
public:
    explicit ReceivablesPage(TFormmain* main, QWidget* parent = nullptr);
};
