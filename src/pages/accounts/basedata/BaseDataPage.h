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

    // The student clicked last (its iid) and the operator clicked last (its number).
    int selectedIid() const { return m_selectedIid; }
    const QString& selectedKey() const { return m_selectedKey; }

    // Shown by the user: the three lists anew, and the hidden tick as stored.
    void activate() override;

    void cbb1Click();

    void BitBtn19Click(); // 学生 "保存"
    void DBGrid2CellClick();
    void BitBtn61Click(); // 学生 "新增"
    void BitBtn68Click(); // 学生 "修改"
    void BitBtn78Click(); // 学生 "查询"
    void BitBtn79Click(); // 学生 "刷新所有"
    void BitBtn38Click(); // 学生 "导出数据"
    // Promotion of a grade and class (BaseDataPageImport.cpp).
    void BitBtn80Click(); // 学生 "学生升级"

    void BitBtn21Click(); // 收费项目 "保存"
    void BitBtn22Click(); // 收费项目 "删除"
    void BitBtn69Click(); // 收费项目 "修改"
    void BitBtn39Click(); // 收费项目 "导出数据"
    // The import dialog (BaseDataPageImport.cpp).
    void BitBtn37Click(); // 收费项目 "导入数据"

    PermissionBoxes& permissions() { return *m_permissions; }

    void SpeedButton17Click(); // 操作员 "保存"
    void SpeedButton18Click(); // 操作员 "删除"
    void SpeedButton25Click(); // 操作员 "密码修改"
    void SpeedButton3Click();  // 操作员 "权限信息及修改"
    void DBGrid4CellClick();
    void DBGrid4DblClick();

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

    // The hidden "点保存按钮启用打印功能": stores its tick, nothing else reads it.
    QCheckBox* cbb1;
    // Students.
    QGroupBox* GroupBox2;
    QLineEdit *Edit51, *Edit83, *Edit89, *Edit91;
    QComboBox *ComboBox14, *ComboBox15, *ComboBox16, *ComboBox18;
    QPushButton *BitBtn19, *BitBtn61, *BitBtn68, *BitBtn78, *BitBtn79, *BitBtn38, *BitBtn80;
    QProgressBar* ppgg1;
    DbGrid* DBGrid2;
    // The student clicked last; a change lists the students again at that row.
    int m_selectedIid = 0;
    // Fee items (BaseDataPageItems.cpp).
    QGroupBox* GroupBox3;
    QLineEdit *Edit52, *Edit53;
    QPushButton *BitBtn21, *BitBtn22, *BitBtn69, *BitBtn39, *BitBtn37;
    DbGrid* DBGrid3;
    // Operators (BaseDataPageOperators.cpp).
    QGroupBox *GroupBox7, *GroupBox14;
    QLineEdit *Edit56, *Edit57, *Edit58, *Edit59;
    QPushButton *SpeedButton17, *SpeedButton18, *SpeedButton25, *SpeedButton3;
    DbGrid* DBGrid4;
    // The number of the operator clicked last; a change of permissions lists them again at that row.
    QString m_selectedKey;
};
