#pragma once
#include "PageBase.h"

// Page TabSheet8 of the main window.
class CardQueryPage : public PageBase {
    Q_OBJECT
public:
    explicit CardQueryPage(TFormmain* main, QWidget* parent = nullptr);
};
