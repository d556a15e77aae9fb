#pragma once
#include "pages/accounts/basedata/WorkbookImport.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "导入资料信息": students and fee items from the first sheet of an .xls workbook.
class TFormdyzl : public QDialog {
    Q_OBJECT
public:
    explicit TFormdyzl(QWidget* owner);

    void spSkinButton1Click(); // 导入姓名
    void spSkinButton2Click(); // 导入项目名称
    // Both open the folder of sample workbooks beside the program.
    void Label1Click(); // "导入项目名称信息格式"
    void Label2Click(); // "姓名导入格式"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Importer = ImportOutcome (*)(const WorkbookReader&, const ImportProgress&);
    // Asks, lets the user choose the workbook, imports it and has the grid shown again.
    void importWorkbook(const QString& question, Importer importer, const std::function<void()>& refresh);

    QLabel *Label1, *Label2, *Label5, *Label6;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton5;
    QProgressBar* pg1;
};
