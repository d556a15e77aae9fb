/*
 * Sets up the fee-item picker: a PickerDialog over dbhouse->qdcsp that searches x_spb by initials
 * or by item name and lists name, initials and unit price. The global Formdcsp points at it while
 * it exists.
 */
#include "pages/receipts/TFormdcsp.h"
#include "core/data/Tdbhouse.h"

TFormdcsp* Formdcsp = nullptr;
// Hands GlobalsReset a reset that sets Formdcsp back to null.
static const GlobalsReset resetFormdcsp([] { Formdcsp = nullptr; });

TFormdcsp::TFormdcsp(QWidget* owner)
    : PickerDialog({"Formdcsp",
                    QStringLiteral("商品信息"),
                    QSize(687, 572),
                    QStringLiteral("输入规格名称或拼音助记符"),
                    dbhouse->qdcsp,
                    "select * from x_spb where pyzjh like :pyzjh or gg like :gg ",
                    {"pyzjh", "gg"},
                    {{"gg", QStringLiteral("项目名称"), true, 194},
                     {"pyzjh", QStringLiteral("拼音助记符"), true, 130},
                     {"dj", QStringLiteral("单价"), true, 89}}},
                   owner) {
    Formdcsp = this;
}

TFormdcsp::~TFormdcsp() {
    // The pointer is cleared only while it still points here, so a newer dialog's pointer is left
    // alone.
    if (Formdcsp == this) Formdcsp = nullptr;
}
