#pragma once
#include "PageBase.h"

// Page TabSheet10 of the main window.
class ClassStatsPage : public PageBase {
    Q_OBJECT
public:
    explicit ClassStatsPage(TFormmain* main, QWidget* parent = nullptr);
};
