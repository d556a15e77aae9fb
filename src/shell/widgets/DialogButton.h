#pragma once
#include <QPushButton>

// A named push button of a dialog that Enter does not press: the dialogs decide themselves
// what Enter means.
inline QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
