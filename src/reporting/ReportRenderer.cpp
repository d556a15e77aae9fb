#include "reporting/ReportRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace {
// Painting happens in tenths of a millimetre, so fonts can be sized in whole units.
constexpr double UnitsPerMm = 10.0;
constexpr double MmPerPoint = 25.4 / 72.0;
} // namespace

QString ReportRenderer::fillText(const QString& text, const ReportDataLink::Row& row) {
    static const QRegularExpression placeholder(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString key = m.captured(1).toLower();
        out += row.contains(key) ? row.value(key) : m.captured(0);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

void ReportRenderer::drawPage(QPainter& painter, const ReportDataLink::Row& row, double dotsPerMm,
                              QList<DrawnText>* drawn, int pageIndex) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dotsPerMm / UnitsPerMm, dotsPerMm / UnitsPerMm);
    for (int copy = 0; copy < m_tpl.copies; ++copy) {
        const QPointF origin(m_tpl.margins.left(), m_tpl.margins.top() + copy * m_tpl.copyOffset);
        for (const ReportObject& o : m_tpl.objects) {
            const QRectF mm = o.rect.translated(origin);
            const QRectF r(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm,
                           mm.height() * UnitsPerMm);
            QPen pen(Qt::black, qMax(0.0, o.lineWidth) * UnitsPerMm);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            switch (o.kind) {
            case ReportObject::Line:
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ReportObject::Rect:
                painter.drawRect(r);
                break;
            case ReportObject::Text: {
                if (o.frame) painter.drawRect(r);
                const QString text = fillText(o.text, row);
                if (text.isEmpty()) break;
                QFont font(o.fontFamily.isEmpty() ? m_tpl.fontFamily : o.fontFamily);
                const double pt = o.fontSize > 0 ? o.fontSize : m_tpl.fontSize;
                font.setPixelSize(qMax(1, qRound(pt * MmPerPoint * UnitsPerMm)));
                font.setBold(o.bold);
                painter.setFont(font);
                painter.setPen(Qt::black);
                const int flags = int(o.align) | (o.wordWrap ? Qt::TextWordWrap : 0);
                // A little air inside a frame keeps the text off its border.
                const QRectF inner = o.frame ? r.adjusted(5, 0, -5, 0) : r;
                painter.drawText(inner, flags, text);
                if (drawn) {
                    const QRectF used = painter.boundingRect(inner, flags, text);
                    drawn->append({pageIndex, mm, text,
                                   QRectF(used.x() / UnitsPerMm, used.y() / UnitsPerMm,
                                          used.width() / UnitsPerMm, used.height() / UnitsPerMm)});
                }
                break;
            }
            }
        }
    }
    painter.restore();
}

QImage ReportRenderer::image(const ReportDataLink::Row& row, double dotsPerMm) const {
    QImage img(qMax(1, qRound(m_tpl.pageSize.width() * dotsPerMm)),
               qMax(1, qRound(m_tpl.pageSize.height() * dotsPerMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    drawPage(p, row, dotsPerMm);
    return img;
}

void ReportRenderer::setupPrinter(QPrinter& printer) const {
    const QSizeF size = m_tpl.pageSize;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

bool ReportRenderer::print(QPrinter& printer, const QList<ReportDataLink::Row>& pages, QString* error,
                           QList<DrawnText>* drawn) const {
    int from = 1, to = int(pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // Drivers that cannot repeat a job get the copies drawn here.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QList<int> order;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p)
                order << p;
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c)
                order << p;
    }
    if (order.isEmpty()) {
        *error = QStringLiteral("没有可打印的页");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("无法打开打印机");
        return false;
    }
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0) printer.newPage();
        const int page = order[i] - 1;
        if (m_layouts && page < m_layouts->size())
            ReportRenderer(m_layouts->at(page)).drawPage(painter, pages[page], dotsPerMm, drawn, i);
        else
            drawPage(painter, pages[page], dotsPerMm, drawn, i);
    }
    painter.end();
    return true;
}
