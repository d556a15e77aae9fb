#pragma once
#include "widgets/PageBase.h"

class EntryPage;
class ListedRows;
class Query;
struct GridColumn;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;

// TabSheet2 "单据查询": saved receipts with their totals; a receipt goes back to the entry page
// for a change or a reprint; the administrator audits receipts and cancels audits.
class ReceiptQueryPage : public PageBase {
    Q_OBJECT
public:
    // entry: the page BitBtn15 loads the current receipt into.
    explicit ReceiptQueryPage(EntryPage* entry, QWidget* parent = nullptr);

    // The receipt number the next list comes back to; a click on a row sets it.
    const QString& selectedKey() const { return m_selectedKey; }
    void setSelectedKey(const QString& djh) { m_selectedKey = djh; }
    // No number or name, the last 30 days.
    void setDefaults() override;
    // The columns of x_djb the list shows, after its row-number column.
    static QList<GridColumn> gridColumns();

    // "查询": the list and its totals with the filters as they stand.
    void BitBtn12Click();
    // Shown by the user: the list as the filters stand.
    void activate() override { BitBtn12Click(); }
    // Remembers the clicked row's receipt number.
    void DBGrid1CellClick();
    // "修改或重打印": the current row back into the entry page, which comes to the front, or
    // with showEntry false stays behind the page in front.
    void BitBtn15Click();
    void BitBtn15Click(bool showEntry);
    // The list's current row as "修改或重打印" reloads it, after its checks: refused without the
    // permission and for an audited receipt, ended silently when the list has no current row. The
    // make-up receipt reloads through these checks too, and its road stops at each of them.
    static const Query* rowToReload();
    void BitBtn13Click(); // "导出Excel"
    void BitBtn14Click(); // "返回"
    // Open the audit and cancel menus at the mouse.
    void BitBtn66Click();  // "审核"
    void BitBtn67Click();  // "审核取消"
    void N1Click();        // "单个审核"
    void N3Click();        // "查询出来的记录全部审核"
    void MenuItem1Click(); // "单个审核取消"
    void MenuItem3Click(); // "查询出来的记录全部审核取消"

private:
    void buildFilters();
    void buildMenus();
    void buildGrid();
    void buildStatusBar();
    void setFigure(int panel, double value);
    void moveToSelectedKey();
    // The administrator check and a current row of the list; false when the action ends silently.
    bool canAudit();
    // The current receipt gets the flag; refused with `already` when it has it.
    void auditCurrent(const QString& flag, const QString& already, const QString& done);
    // Every listed receipt with the other flag gets this one.
    void auditListed(const QString& flag, const QString& done);
    // Writes the flag for the receipts, then shows the list again and the closing message.
    void writeAndShow(const ListedRows& receipts, const QString& flag, const QString& done);

    EntryPage* m_entry;

    // Filters.
    QLineEdit *Edit47, *Edit48, *Edit49, *Edit50;
    QComboBox *ComboBox19, *ComboBox20;
    QRadioButton *rbbb1, *rbbb2, *rbbb3;
    QPushButton *BitBtn17, *BitBtn18;
    QPushButton *BitBtn12, *BitBtn15, *BitBtn13, *BitBtn14, *BitBtn66, *BitBtn67;
    QLabel *Label38, *Label107;
    DbGrid* DBGrid1;
    // Six panels: captions at 0, 2 and 4, their figures at 1, 3 and 5.
    QStatusBar* sb1;
    QLabel* sb1Panels[6];
    QMenu *pop1, *pop2;
    QAction *N1, *N3, *MenuItem1, *MenuItem3;
    // The receipt number clicked last; each new list goes back to the row it begins.
    QString m_selectedKey;
};
