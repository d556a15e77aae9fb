#pragma once
#include <QGroupBox>

class DbGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// GroupBox8 "其它参数设置" of the settings page: the values the program's drop-down lists offer,
// by kind.
class DictionaryBox : public QGroupBox {
    Q_OBJECT
public:
    explicit DictionaryBox(QWidget* parent = nullptr);

    // Lists every stored value; runs none of the buttons' click actions.
    void activate();

    void BitBtn49Click(); // "保存"
    void BitBtn50Click(); // "删除"
    void BitBtn70Click(); // "刷新所有"

private:
    QComboBox* ComboBox13;
    QLineEdit* Edit100;
    QPushButton *BitBtn49, *BitBtn50, *BitBtn70;
    DbGrid* DBGrid9;
};
