#pragma once
#include "reporting/ReportDataLink.h"
#include "reporting/ReportRenderer.h"
#include "reporting/ReportTemplate.h"

#include <QWidget>
#include <memory>

// One page of a prepared report on screen, drawn by the report renderer at the chosen zoom. The
// page is laid out once, when it is first painted; a paint draws only what it uncovers.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    ~ReportPageView() override;
    void show(const ReportTemplate* tpl, const ReportDataLink::Row& row, double zoom);
    QSize sizeHint() const override;

    // What the last paint drew, and how many texts this view has laid out since it was made.
    const QList<DrawnText>& lastPainted() const { return m_lastPainted; }
    int textsLaidOut() const { return m_textsLaidOut; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsPerMm() const;
    bool m_shown = false;
    ReportTemplate m_tpl;
    ReportDataLink::Row m_row;
    double m_zoom = 1.0;
    std::unique_ptr<LaidOutPage> m_laidOut;
    QList<DrawnText> m_lastPainted;
    int m_textsLaidOut = 0;
};
