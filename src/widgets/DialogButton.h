#pragma once
#include <QPushButton>

// A named push button of a dialog that is never its default: Enter in a field of the dialog
// presses none, so the dialogs decide themselves what Enter in a field means. Enter on the
// focused button itself presses it, as on every push button of the program.
inline QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
