#pragma once
#include "pages/receipts/PickerDialog.h"

// "单位信息查询": the student list over dbhouse->qdcdw.
class TFormdcdw : public PickerDialog {
    Q_OBJECT
public:
    explicit TFormdcdw(QWidget* owner);
    ~TFormdcdw() override;

    // What the student buttons open qdcdw with before the dialog (names or initials).
    static constexpr const char* ButtonSql =
        "select * from x_dwmcb where pyzjh like :pyzjh or dwmc like :dwmc   ";
};

// The dialog while it runs.
extern TFormdcdw* Formdcdw;
