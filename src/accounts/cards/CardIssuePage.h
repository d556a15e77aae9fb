#pragma once
#include "PageBase.h"

// Page TabSheet7 of the main window.
class CardIssuePage : public PageBase {
    Q_OBJECT
public:
    explicit CardIssuePage(TFormmain* main, QWidget* parent = nullptr);
};
