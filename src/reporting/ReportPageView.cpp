/*
 * Shows one report page as a widget sized to the paper at the current zoom. show() keeps its own
 * copy of the template and row and drops the layout only when either changes, so zooming and
 * scrolling reuse it. paintEvent lays the page out on first need with the widget's own painter,
 * turns the exposed pixel rectangle into millimetres and has the renderer draw only that part.
 */
#include "reporting/ReportPageView.h"

#include <QPaintEvent>
#include <QPainter>

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setObjectName("PageView");
}

ReportPageView::~ReportPageView() = default;

double ReportPageView::dotsPerMm() const {
    // At 96 logical dpi and zoom 1.5 this gives 96 / 25.4 * 1.5 ≈ 5.67 pixels per mm, so a 210 mm
    // wide page is 1191 pixels wide.
    return logicalDpiX() / 25.4 * m_zoom;
}

void ReportPageView::show(const ReportTemplate* tpl, const ReportDataLink::Row& row, double zoom) {
    // Another page, or the same page changed: laid out again at its next paint. A zoom is not:
    // the layout is in millimetres.
    if (!m_shown || m_tpl != *tpl || m_row != row) {
        m_tpl = *tpl;
        m_row = row;
        m_laidOut.reset();
    }
    m_shown = true;
    m_zoom = zoom;
    // A fixed size lets the surrounding scroll area size and scroll to the whole page.
    setFixedSize(sizeHint());
    update();
}

QSize ReportPageView::sizeHint() const {
    if (!m_shown) return {100, 100};
    return {qRound(m_tpl.pageSize.width() * dotsPerMm()), qRound(m_tpl.pageSize.height() * dotsPerMm())};
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Cleared before the early return, so a view that was never shown reports nothing drawn.
    m_lastPainted.clear();
    if (!m_shown) return;
    if (!m_laidOut) {
        m_laidOut = std::make_unique<LaidOutPage>(m_tpl, m_row, p);
        m_textsLaidOut += m_laidOut->textsLaidOut();
    }
    const double d = dotsPerMm();
    const QRectF seen(event->rect().x() / d, event->rect().y() / d, event->rect().width() / d,
                      event->rect().height() / d);
    ReportRenderer(m_tpl).drawPage(p, *m_laidOut, d, seen, &m_lastPainted);
}
