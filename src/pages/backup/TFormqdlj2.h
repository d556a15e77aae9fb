#pragma once
#include "pages/backup/FolderChooser.h"

// "自动备份路径选择": picks the folder of the automatic backup on close and keeps it in the settings.
class TFormqdlj2 : public FolderChooser {
    Q_OBJECT
public:
    explicit TFormqdlj2(QWidget* parent = nullptr);
    void BitBtn2Click() override; // "确定&Y"
};
