#pragma once
#include "widgets/NamedChild.h"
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

// The lists pages show from the dictionary (x_fzb) or the staff; a new receipt refills them all.
enum class ListKind { PaymentMethod, Payee, Sex, School, Grade, Class, Term };

// A page of the main window. The helpers create named controls in a row of filters over grids,
// the shape most pages share; pages with a form of their own lay out their controls themselves.
class PageBase : public QWidget {
    Q_OBJECT
public:
    explicit PageBase(const QString& name, QWidget* parent = nullptr);

    // What the page does when the user switches to it; a switch by code runs none of it.
    virtual void activate() {}

    // The page's default filters, set once by the window after login (a switch to the page keeps
    // what the user typed since).
    virtual void setDefaults() {}

    // Shows the range of the last daysBack days up to today.
    static void setRecentDays(QLineEdit* from, QLineEdit* to, int daysBack);

    struct KindLists {
        QList<QComboBox*> lists;
        QComboBox* allFirst = nullptr; // the one that starts with "所有", if any
    };
    // The lists of a kind that the pages of a window registered. Throws
    // std::logic_error when there is none: a refill that reaches no list must not pass unnoticed.
    static KindLists listsOf(const QWidget* window, ListKind kind);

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
    // Registers a list of this page for the refills of its kind; allFirst lists start with "所有".
    void registerList(ListKind kind, QComboBox* list, bool allFirst = false);

    QVBoxLayout* m_layout;
    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_group = nullptr;

private:
    struct RegisteredList {
        ListKind kind;
        QComboBox* list;
        bool allFirst;
    };
    QList<RegisteredList> m_lists;
};
