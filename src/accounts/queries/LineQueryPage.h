#pragma once
#include "PageBase.h"

// Page TabSheet5 of the main window.
class LineQueryPage : public PageBase {
    Q_OBJECT
public:
    explicit LineQueryPage(TFormmain* main, QWidget* parent = nullptr);
};
