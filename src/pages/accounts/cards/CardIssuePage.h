#pragma once
#include "widgets/DbGrid.h"
#include "widgets/PageBase.h"

#include <QHash>
#include <functional>

class QFrame;

// TabSheet7 "听课卡发放管理": which attendance cards a student was given, by whom and on which day.
// Its tab stays hidden; the page is reached by code only.
class CardIssuePage : public PageBase {
    Q_OBJECT
public:
    explicit CardIssuePage(QWidget* parent = nullptr);

    static constexpr int CardCount = 7;

    // The columns of the issue grids of both card pages.
    static QList<GridColumn> issueColumns();

    // What the page does when it becomes the active page: today's issues.
    void activate() override;
    // ">>>": the student picker on the typed name or initials.
    void BitBtn42Click();
    // "保存": stores the issue, then lists today's issues.
    void BitBtn40Click();
    // "删除": deletes the current issue after asking.
    void BitBtn41Click();
    // "重填": clears the card numbers; the date is today again.
    void BitBtn48Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void buildNavigation();
    // Lists the issues of the day in Edit84.
    void openIssues();
    void clearCards();
    QHash<QObject*, std::function<void()>> m_enter;

    QFrame* Panel1;
    QLineEdit *Edit82, *Edit84;
    QPushButton* BitBtn42;
    QComboBox *ComboBox8, *ComboBox9;
    QPushButton *BitBtn40, *BitBtn41, *BitBtn48;
    DbGrid* DBGrid7;
    // Card numbers 1 to 7.
    QLineEdit* ek[CardCount];
};
