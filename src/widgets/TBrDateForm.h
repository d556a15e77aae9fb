#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// "选择日期": the modal calendar behind every ">>>" button. It always opens on today; the caller
// reads PickedDate() after an accepted run.
class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget* parent = nullptr);

    QDate PickedDate() const;
    QDate date() const { return PickedDate(); }
    void setDate(const QDate& date);

    QLabel *nf, *Label1, *yf, *Label3, *rq, *Label5;
    QCalendarWidget* Calendar;
    QPushButton *prioryear, *nextyear, *PrevMonthBtn, *NextMonthBtn, *OKBtn, *cancelBtn;

    void prioryearClick();
    void nextyearClick();
    void PrevMonthBtnClick();
    void NextMonthBtnClick();
    void CalendarChange();
    void CalendarDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
