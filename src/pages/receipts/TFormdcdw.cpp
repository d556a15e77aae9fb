/*
 * Sets up the student picker: a PickerDialog over dbhouse->qdcdw that searches x_dwmcb by initials
 * or by name, binding the :pyzjh and :dwmc values named after the query, and lists eight columns.
 * The global Formdcdw points at the dialog while it exists.
 */
#include "pages/receipts/TFormdcdw.h"
#include "core/data/Tdbhouse.h"

TFormdcdw* Formdcdw = nullptr;
// Hands GlobalsReset a reset that sets Formdcdw back to null.
static const GlobalsReset resetFormdcdw([] { Formdcdw = nullptr; });

TFormdcdw::TFormdcdw(QWidget* owner)
    : PickerDialog({"Formdcdw",
                    QStringLiteral("单位信息查询"),
                    QSize(895, 556),
                    QStringLiteral("输入姓名或拼音助记符"),
                    dbhouse->qdcdw,
                    "select * from x_dwmcb where pyzjh like :pyzjh or dwmc like :dwmc ",
                    {"pyzjh", "dwmc"},
                    {{"dwmc", QStringLiteral("学生姓名"), true, 110},
                     {"xb", QStringLiteral("性别"), true, 46},
                     {"pyzjh", QStringLiteral("拼音助记符"), true, 86},
                     {"jz", QStringLiteral("家长姓名"), true, 110},
                     {"lxdh", QStringLiteral("联系电话"), true, 110},
                     {"xxmc", QStringLiteral("学校"), true, 110},
                     {"njmc", QStringLiteral("年级"), true, 110},
                     {"bjmc", QStringLiteral("班级"), true, 99}}},
                   owner) {
    // Makes the dialog reachable through Formdcdw while it runs.
    Formdcdw = this;
}

TFormdcdw::~TFormdcdw() {
    // The pointer is cleared only while it still points here, so deleting an older dialog after a
    // newer one was made leaves the newer one reachable.
    if (Formdcdw == this) Formdcdw = nullptr;
}
