#pragma once
#include "PageBase.h"

// Page TabSheet6 of the main window.
class SummaryStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit SummaryStatsPage(TFormmain* main, QWidget* parent = nullptr);
};
