#pragma once
#include "PageBase.h"

// Page TabSheet13 of the main window.
class ItemStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit ItemStatsPage(TFormmain* main, QWidget* parent = nullptr);
};
