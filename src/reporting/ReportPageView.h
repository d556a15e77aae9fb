#pragma once
#include "reporting/ReportDataLink.h"

#include <QWidget>

class ReportTemplate;

// One page of a prepared report on screen, drawn by the report renderer at the chosen zoom.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    void show(const ReportTemplate* tpl, const ReportDataLink::Row& row, double zoom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsPerMm() const;
    const ReportTemplate* m_tpl = nullptr;
    ReportDataLink::Row m_row;
    double m_zoom = 1.0;
};
