#pragma once
#include "widgets/DbGrid.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Query;

// The list dialog behind a "选择" button: the caller has opened the query; the user narrows it
// with a prefix and chooses a row, which the caller then reads as the query's current row.
class PickerDialog : public QDialog {
    Q_OBJECT
public:
    // The modal results: a row chosen, or "取消".
    static constexpr int Yes = 6;
    static constexpr int No = 7;

    struct Setup {
        QString name;
        QString caption;
        QSize size;
        QString prompt;
        Query* query;
        QString sql;
        QStringList params;
        QList<GridColumn> columns;
    };
    PickerDialog(const Setup& setup, QWidget* owner);
    ~PickerDialog() override;

    // Runs modally; true when a row was chosen.
    bool run();

    void FormShow();
    void Edit1Change();
    // Runs the query again with the filter as prefix.
    void BitBtn1Click(); // "查询"
    // Chooses the current row, when there is one.
    void BitBtn2Click(); // "选择"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ApplicationEvents1Message(QEvent* event);
    Setup m_setup;

    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    QLabel *Label1, *Label2;
    QLineEdit* Edit1;
    DbGrid* DBGrid1;
};
