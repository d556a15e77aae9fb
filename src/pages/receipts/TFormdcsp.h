#pragma once
#include "pages/receipts/PickerDialog.h"

// "商品信息": the fee-item list over dbhouse->qdcsp.
class TFormdcsp : public PickerDialog {
    Q_OBJECT
public:
    explicit TFormdcsp(QWidget* owner);
    ~TFormdcsp() override;
};

// The dialog while it runs.
extern TFormdcsp* Formdcsp;
