#pragma once
#include "widgets/PageBase.h"

#include <memory>

class ItemStatsPage;
class PermissionBoxes;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QProgressBar;

// Page TabSheet3 "基础数据": students (left), fee items (middle), operators (right).
class BaseDataPage : public PageBase {
    Q_OBJECT
public:
    // itemStats: its fee-item box follows the catalogue.
    explicit BaseDataPage(ItemStatsPage* itemStats, QWidget* parent = nullptr);
    ~BaseDataPage() override;

    // Shown by the user: the three lists anew, and the hidden tick as stored.
    void activate() override;

    // The hidden "点保存按钮启用打印功能": stores its tick, nothing else reads it.
    QCheckBox* cbb1;
    void cbb1Click();

    // Students.
    QGroupBox* GroupBox2;
    QLineEdit *Edit51, *Edit83, *Edit89, *Edit91;
    QComboBox *ComboBox14, *ComboBox15, *ComboBox16, *ComboBox18;
    QPushButton *BitBtn19, *BitBtn61, *BitBtn68, *BitBtn78, *BitBtn79, *BitBtn38, *BitBtn80;
    QProgressBar* ppgg1;
    DbGrid* DBGrid2;

    void BitBtn19Click();
    void DBGrid2CellClick();
    // The student clicked last; a change lists the students again at that row.
    int selectedIid = 0;
    void BitBtn61Click();
    void BitBtn68Click();
    void BitBtn78Click();
    void BitBtn79Click();
    void BitBtn38Click();
    // Promotion of a grade and class (BaseDataPageImport.cpp).
    void BitBtn80Click();

    // Fee items (BaseDataPageItems.cpp).
    QGroupBox* GroupBox3;
    QLineEdit *Edit52, *Edit53;
    QPushButton *BitBtn21, *BitBtn22, *BitBtn69, *BitBtn39, *BitBtn37;
    DbGrid* DBGrid3;

    void BitBtn21Click();
    void BitBtn22Click();
    void BitBtn69Click();
    void BitBtn39Click();
    // The import dialog (BaseDataPageImport.cpp).
    void BitBtn37Click();

    // Operators (BaseDataPageOperators.cpp).
    QGroupBox *GroupBox7, *GroupBox14;
    QLineEdit *Edit56, *Edit57, *Edit58, *Edit59;
    QPushButton *SpeedButton17, *SpeedButton18, *SpeedButton25, *SpeedButton3;
    DbGrid* DBGrid4;
    PermissionBoxes& permissions() { return *m_permissions; }

    void SpeedButton17Click();
    void SpeedButton18Click();
    void SpeedButton25Click();
    void SpeedButton3Click();
    void DBGrid4CellClick();
    void DBGrid4DblClick();
    // The number of the operator clicked last; a change of permissions lists them again at that row.
    QString selectedKey;

private:
    void buildStudents();
    void buildItems();
    void buildOperators();
    // A button of a group: the row it sits in, the member that holds it, the handler of its click.
    struct GroupButton {
        int row;
        QPushButton* BaseDataPage::*field;
        const char* name;
        const char* caption;
        void (BaseDataPage::*handler)();
    };
    // The group's buttons in their rows, each row closed by a stretch.
    void addGroupButtons(const QList<QHBoxLayout*>& rows, std::initializer_list<GroupButton> buttons);
    // The fee-item box of the by-item statistics page, refilled from the catalogue.
    void refillItemBox();

    std::unique_ptr<PermissionBoxes> m_permissions;
    ItemStatsPage* m_itemStats;
};
