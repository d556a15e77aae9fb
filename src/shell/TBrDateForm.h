#pragma once
#include <QDate>
#include <QDialog>

// "选择日期": the modal calendar behind every ">>>" button.
class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget* parent = nullptr);
    QDate date() const { return m_date; }
    void setDate(const QDate& date) { m_date = date; }

private:
    QDate m_date = QDate::currentDate();
};
