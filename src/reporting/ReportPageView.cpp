#include "reporting/ReportPageView.h"
#include "reporting/ReportRenderer.h"

#include <QPainter>

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setObjectName("PageView");
}

double ReportPageView::dotsPerMm() const {
    return logicalDpiX() / 25.4 * m_zoom;
}

void ReportPageView::show(const ReportTemplate* tpl, const ReportDataLink::Row& row, double zoom) {
    m_tpl = tpl;
    m_row = row;
    m_zoom = zoom;
    setFixedSize(sizeHint());
    update();
}

QSize ReportPageView::sizeHint() const {
    if (!m_tpl) return {100, 100};
    return {qRound(m_tpl->pageSize.width() * dotsPerMm()), qRound(m_tpl->pageSize.height() * dotsPerMm())};
}

void ReportPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_tpl) ReportRenderer(*m_tpl).drawPage(p, m_row, dotsPerMm());
}
