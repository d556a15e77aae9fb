#pragma once
#include <QDialog>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// The shape of the base-data page's small dialogs: labelled fields one under the other, then
// BitBtn1 (closes with Yes) and BitBtn2 (closes with No). Their callers fill them before showing
// them and read them after a Yes.
class BaseDataDialog : public QDialog {
    Q_OBJECT
public:
    BaseDataDialog(const QString& name, const QString& caption, QWidget* owner);

protected:
    QLineEdit* addEdit(const QString& name, const QString& label);
    // Typing allowed; rows is the number of rows shown when dropped down.
    QComboBox* addCombo(const QString& name, const QString& label, int rows = 10);
    void addWidgetRow(QWidget* widget);
    void addButtons(const QString& yesCaption, const QString& noCaption);

private:
    QGridLayout* m_grid;

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
