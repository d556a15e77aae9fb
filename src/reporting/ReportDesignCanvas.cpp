/*
 * Draws a template at m_dotsPerMm widget pixels per millimetre and lets the mouse select, move and
 * resize its objects in place. toMm and toWidget convert between widget pixels and millimetres of
 * the printable area by subtracting or adding the template's margins. A press chooses the drag
 * mode and records the start point and rectangle. Each move then rebuilds the rectangle from that
 * recorded start rather than step by step, so snapping does not add up, and release ends the drag.
 * The canvas writes straight into the template it was given and reports through selectionChanged
 * and geometryChanged.
 */
#include "reporting/ReportDesignCanvas.h"
#include "reporting/ReportRenderer.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Side of the square resize handle in mm, centred on the selected object's bottom-right corner.
constexpr double HandleMm = 2.0;
constexpr double MinSizeMm = 1.0;
// Positions snap to a tenth of a millimetre, so saved templates stay readable.
double snap(double mm) {
    // Rounds to one decimal: 12.34 gives qRound(123.4) = 123, so 12.3; 12.36 gives 124, so 12.4.
    return qRound(mm * 10) / 10.0;
}
} // namespace

ReportDesignCanvas::ReportDesignCanvas(ReportTemplate* tpl, QWidget* parent) : QWidget(parent), m_tpl(tpl) {
    setObjectName("DesignCanvas");
    setMouseTracking(false);
    // The widget is fixed at the full page size so a scroll area can scroll it; after the page
    // size changes the owner must set it again, as the designer's pageSetup does.
    setFixedSize(sizeHint());
}

QSize ReportDesignCanvas::sizeHint() const {
    // The whole sheet, margins included: 210×297 mm at 4 dots per mm gives 840×1188 pixels.
    return {qRound(m_tpl->pageSize.width() * m_dotsPerMm), qRound(m_tpl->pageSize.height() * m_dotsPerMm)};
}

QPointF ReportDesignCanvas::toMm(const QPointF& w) const {
    // Inverse of toWidget: with a 10 mm left margin, widget x 60 is 60/4 − 10 = 5 mm; points
    // inside the margin come out negative.
    return {w.x() / m_dotsPerMm - m_tpl->margins.left(), w.y() / m_dotsPerMm - m_tpl->margins.top()};
}

QPoint ReportDesignCanvas::toWidget(const QPointF& mm) const {
    return {qRound((mm.x() + m_tpl->margins.left()) * m_dotsPerMm),
            qRound((mm.y() + m_tpl->margins.top()) * m_dotsPerMm)};
}

void ReportDesignCanvas::select(int index) {
    // Any out-of-range index becomes -1. The signal fires only on a real change, so clicking the
    // selected object again emits nothing.
    if (index < -1 || index >= m_tpl->objects.size()) index = -1;
    if (index == m_selected) return;
    m_selected = index;
    update();
    emit selectionChanged(index);
}

QRectF ReportDesignCanvas::handle() const {
    // Needs m_selected >= 0. Normalizing keeps the handle at the visible bottom-right even when a
    // width or height is negative.
    const QRectF r = m_tpl->objects.at(m_selected).rect.normalized();
    return {r.right() - HandleMm / 2, r.bottom() - HandleMm / 2, HandleMm, HandleMm};
}

int ReportDesignCanvas::objectAt(const QPointF& mm) const {
    // The last drawn lies on top; thin lines get a margin to be hit.
    for (int i = int(m_tpl->objects.size()) - 1; i >= 0; --i) {
        const ReportObject& o = m_tpl->objects.at(i);
        // Each rectangle grows by 1 mm on every side, so a line of height 0 is hit within 1 mm of
        // it.
        if (o.rect.normalized().adjusted(-1, -1, 1, 1).contains(mm)) return i;
    }
    return -1;
}

void ReportDesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The printable area, then the objects with their placeholders as written.
    p.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
    const QMarginsF& m = m_tpl->margins;
    p.drawRect(QRectF(m.left() * m_dotsPerMm, m.top() * m_dotsPerMm,
                      (m_tpl->pageSize.width() - m.left() - m.right()) * m_dotsPerMm,
                      (m_tpl->pageSize.height() - m.top() - m.bottom()) * m_dotsPerMm));
    // The renderer draws a copy limited to one copy, so the designer shows only the first copy of
    // the receipt.
    ReportTemplate single = *m_tpl;
    single.copies = 1;
    ReportRenderer(single).drawPage(p, {}, m_dotsPerMm);
    p.setPen(QPen(QColor(200, 200, 255), 1, Qt::DotLine));
    for (const ReportObject& o : m_tpl->objects) {
        if (o.kind != ReportObject::Text) continue;
        const QRectF box(toWidget(o.rect.topLeft()), toWidget(o.rect.bottomRight()));
        // Texts without a frame get a dotted outline so their extent is visible while designing.
        if (!o.frame) p.drawRect(box);
        // Texts filled at print time (the notices) are empty here: show their names instead.
        if (o.text.isEmpty()) {
            p.save();
            p.setPen(Qt::gray);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("<%1>").arg(o.name));
            p.restore();
        }
    }
    if (m_selected >= 0) {
        const QRectF r = m_tpl->objects.at(m_selected).rect.normalized();
        p.setPen(QPen(Qt::blue, 1));
        p.drawRect(QRectF(toWidget(r.topLeft()), toWidget(r.bottomRight())));
        // The handle is kept in mm and converted corner by corner, like the selection box.
        const QRectF h = handle();
        p.fillRect(QRectF(toWidget(h.topLeft()), toWidget(h.bottomRight())), Qt::blue);
    }
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF mm = toMm(event->position());
    // The handle is tested before objectAt, so it still resizes the selected object where it
    // overlaps another object.
    if (m_selected >= 0 && handle().contains(mm)) {
        m_drag = Resize;
    } else {
        select(objectAt(mm));
        m_drag = m_selected >= 0 ? Move : None;
    }
    if (m_drag != None) {
        m_dragStart = mm;
        // The start rectangle is stored as is, not normalized; each move measures from it.
        m_startRect = m_tpl->objects.at(m_selected).rect;
    }
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == None || m_selected < 0) return;
    // Offset from the press point, applied to the start rectangle: pressing at x 20 mm and moving
    // to 23.46 gives d = 3.46, so an object starting at x 10 moves to snap(13.46) = 13.5.
    const QPointF d = toMm(event->position()) - m_dragStart;
    QRectF& r = m_tpl->objects[m_selected].rect;
    if (m_drag == Move) {
        r.moveTo(snap(m_startRect.x() + d.x()), snap(m_startRect.y() + d.y()));
    } else {
        const bool line = m_tpl->objects.at(m_selected).kind == ReportObject::Line;
        // A line may have no height or width; boxes keep a minimum size.
        const double minSize = line ? 0 : MinSizeMm;
        // Resizing moves only the right and bottom edges; the top-left corner stays where it was.
        r.setWidth(qMax(minSize, snap(m_startRect.width() + d.x())));
        r.setHeight(qMax(minSize, snap(m_startRect.height() + d.y())));
    }
    update();
    // The designer reloads its position and size fields from this signal.
    emit geometryChanged();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    // The geometry was already written during the moves; release only ends the drag.
    m_drag = None;
}
