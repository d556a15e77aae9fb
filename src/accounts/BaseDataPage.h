#pragma once
#include "PageBase.h"

// Page TabSheet3 of the main window.
class BaseDataPage : public PageBase {
    Q_OBJECT
public:
    explicit BaseDataPage(TFormmain* main, QWidget* parent = nullptr);
};
