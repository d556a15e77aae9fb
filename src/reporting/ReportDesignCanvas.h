#pragma once
#include "reporting/ReportTemplate.h"

#include <QWidget>

// The designer's drawing of a template: click selects an object, dragging moves it,
// dragging its lower-right handle resizes it. Works on millimetres of the template.
class ReportDesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesignCanvas(ReportTemplate* tpl, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    void select(int index); // -1 for none
    double dotsPerMm() const { return m_dotsPerMm; }
    // Widget position of a point given in mm of the printable area.
    QPoint toWidget(const QPointF& mm) const;
    QSize sizeHint() const override;

signals:
    void selectionChanged(int index);
    void geometryChanged(); // the selected object was moved or resized

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF toMm(const QPointF& widget) const;
    QRectF handle() const; // mm
    int objectAt(const QPointF& mm) const;

    ReportTemplate* m_tpl;
    double m_dotsPerMm = 4.0;
    int m_selected = -1;
    enum Drag { None, Move, Resize } m_drag = None;
    QPointF m_dragStart;
    QRectF m_startRect;
};
