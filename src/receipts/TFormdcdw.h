#pragma once
#include "PickerDialog.h"

// "单位信息查询": the student list over dbhouse->qdcdw.
class TFormdcdw : public PickerDialog {
    Q_OBJECT
public:
    explicit TFormdcdw(QWidget* owner);
    ~TFormdcdw() override;
};

// The dialog while it runs.
extern TFormdcdw* Formdcdw;
