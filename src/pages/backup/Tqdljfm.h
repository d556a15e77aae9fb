#pragma once
#include "pages/backup/FolderChooser.h"

// "确定路径": picks the folder of a manual backup for the open backup dialog.
class Tqdljfm : public FolderChooser {
    Q_OBJECT
public:
    explicit Tqdljfm(QWidget* parent = nullptr);
    void BitBtn2Click() override; // "确定&Y"
};
