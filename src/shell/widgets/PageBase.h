#pragma once
#include <QWidget>

class DbGrid;
class Query;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// A page of the main window. The helpers create named controls in a row of filters over grids,
// the shape most pages share; pages with a form of their own lay out their controls themselves.
class PageBase : public QWidget {
    Q_OBJECT
public:
    explicit PageBase(const QString& name, QWidget* parent = nullptr);

    template <typename T> T* control(const QString& name) const { return findChild<T*>(name); }

    // What the page does when the user switches to it; a switch by code runs none of it.
    virtual void activate() {}

    // Shows the range of the last daysBack days up to today.
    static void setRecentDays(QLineEdit* from, QLineEdit* to, int daysBack);

signals:
    // Asks the window to bring the page to the front without running its activation. The window
    // answers at once, before the emit returns, so the caller carries on with the page in front.
    void showPageByCode(QWidget* page);

protected:
    // Starts a new row of controls above the grids.
    QHBoxLayout* newRow();
    QLineEdit* addEdit(const QString& name, const QString& label, int width = 100);
    QLineEdit* addDateEdit(const QString& name, const QString& label);
    QComboBox* addCombo(const QString& name, const QString& label, int width = 100);
    QPushButton* addButton(const QString& name, const QString& caption);
    QCheckBox* addCheck(const QString& name, const QString& caption);
    QRadioButton* addRadio(const QString& name, const QString& caption);
    QLabel* addLabel(const QString& name, const QString& text);
    DbGrid* addGrid(const QString& name, Query* query, bool rowNumbers = false, int stretch = 1);
    void finishRow();
    // Rows and grids added after beginGroup go into a group box of that title, until endGroup.
    QGroupBox* beginGroup(const QString& title, int stretch = 0);
    void endGroup();

    QVBoxLayout* m_layout;
    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_group = nullptr;
};
