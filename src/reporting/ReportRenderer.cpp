/*
 * Turns a report template and one data row into painted output in tenths of a millimetre.
 * LaidOutPage fills each text object's placeholders from the row and breaks it into lines once, on
 * the painter's device. ReportRenderer::drawPage then draws the lines, rectangles and laid-out
 * texts for every copy, scaled to device units and optionally skipping what lies outside a visible
 * rectangle. print walks the printer's page range, copies and collation, reusing a layout while
 * the same page repeats. image, setupPrinter and estimatedSeconds work from the same template.
 */
#include "reporting/ReportRenderer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtMath>
#include <cmath>

namespace {
// Painting happens in tenths of a millimetre, so fonts can be sized in whole units.
constexpr double UnitsPerMm = 10.0;
// About 0.3528 mm per typographic point.
constexpr double MmPerPoint = 25.4 / 72.0;

QRectF toUnits(const QRectF& mm) {
    return {mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm, mm.height() * UnitsPerMm};
}
QRectF toMm(const QRectF& units) {
    return {units.x() / UnitsPerMm, units.y() / UnitsPerMm, units.width() / UnitsPerMm,
            units.height() / UnitsPerMm};
}

QFont objectFont(const ReportTemplate& tpl, const ReportObject& o) {
    QFont font(o.fontFamily.isEmpty() ? tpl.fontFamily : o.fontFamily);
    const double pt = o.fontSize > 0 ? o.fontSize : tpl.fontSize;
    // Pixel size in units: 10 pt is 10 * 0.3528 * 10 = 35.28, rounded to 35 units (3.5 mm); never
    // less than 1.
    font.setPixelSize(qMax(1, qRound(pt * MmPerPoint * UnitsPerMm)));
    font.setBold(o.bold);
    return font;
}

// The rectangle a text is set in; a little air inside a frame keeps the text off its border.
QRectF textBox(const ReportObject& o) {
    const QRectF r = toUnits(o.rect);
    // Five units is 0.5 mm on each side, horizontally only.
    return o.frame ? r.adjusted(5, 0, -5, 0) : r;
}

// Horizontal place of a line or block of `width` in a box of `boxWidth`.
double alignedX(Qt::Alignment align, double boxWidth, double width) {
    // Right is tested first, so a box of 100 with a line of 40 gives 60 for right, 30 for centred
    // and 0 otherwise.
    if (align & Qt::AlignRight) return boxWidth - width;
    if (align & Qt::AlignHCenter) return (boxWidth - width) / 2;
    return 0;
}
double alignedY(Qt::Alignment align, double boxHeight, double height) {
    if (align & Qt::AlignBottom) return boxHeight - height;
    if (align & Qt::AlignVCenter) return (boxHeight - height) / 2;
    return 0;
}
} // namespace

// One text set in its box as the painter's drawText sets it: line breaks kept, lines on whole
// units, the lines drawn those down to the first that reaches the box's bottom, clipped to the
// box when they leave it.
struct LaidOutPage::Text {
    // The layout gets the shaped text; text keeps the filled one for DrawnText.
    Text(const QString& filled, const QString& shaped, const QFont& font, const QPaintDevice* device)
        : text(filled), layout(shaped, font, device) {}
    QString text;
    QTextLayout layout;
    QRectF box;     // units from the copy's origin
    int lines = 0;  // lines drawn
    double top = 0; // units from the box's top to the first line drawn
    bool clip = false;
    QRectF used; // units from the copy's origin, every line
};

LaidOutPage::LaidOutPage(const ReportTemplate& tpl, const ReportDataLink::Row& row, QPainter& painter) {
    painter.save();
    for (const ReportObject& o : tpl.objects) {
        // An empty slot is pushed for every object first, so m_texts[i] always matches objects[i],
        // including the objects skipped below.
        m_texts.emplace_back();
        if (o.kind != ReportObject::Text) continue;
        const QString filled = ReportRenderer::fillText(o.text, row);
        // A text that fills to nothing gets no layout and is not counted.
        if (filled.isEmpty()) continue;
        // What drawText does with control characters: a line break starts a line, the rest are blanks.
        QString shaped = filled;
        for (QChar& c : shaped)
            if (c == u'\n')
                c = QChar::LineSeparator;
            else if (c == u'\r' || c == u'\t')
                c = u' ';
        // The font is set on the painter and read back, so the layout uses the font as the
        // painter's device resolves it; the save and restore around the loop put the painter's own
        // font back.
        painter.setFont(objectFont(tpl, o));
        auto t = std::make_unique<Text>(filled, shaped, painter.font(), painter.device());
        t->box = textBox(o);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft); // each line is placed below
        t->layout.setTextOption(option);
        // Keeps the shaped layout after endLayout, so repeated draws of the same lines do not
        // shape them again.
        t->layout.setCacheEnabled(true);
        const double leading = QFontMetricsF(painter.font()).leading();
        // Without word wrap each line is given a width far beyond any box, so it should break only
        // at the line separators made above.
        const double lineWidth = o.wordWrap ? qMax(0.0, t->box.width()) : double(0x01000000);
        double height = -leading, width = 0, drawnHeight = 0, drawnWidth = 0;
        t->layout.beginLayout();
        for (QTextLine line = t->layout.createLine(); line.isValid(); line = t->layout.createLine()) {
            line.setLineWidth(lineWidth);
            height = qCeil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            width = qMax(width, line.naturalTextWidth());
            // The first line whose bottom reaches the box's height fixes how many lines are drawn.
            // In a 20-unit box the example above draws 2 lines of height 25.3. Later lines are
            // still laid out so `used` covers them.
            if (t->lines == 0 && height >= t->box.height()) {
                t->lines = line.lineNumber() + 1;
                drawnHeight = height;
                drawnWidth = width;
            }
        }
        t->layout.endLayout();
        // No line reached the bottom, so every line is drawn.
        if (t->lines == 0) {
            t->lines = t->layout.lineCount();
            drawnHeight = height;
            drawnWidth = width;
        }
        t->top = alignedY(o.align, t->box.height(), drawnHeight);
        // Clipping is needed only when the drawn block, at its aligned place, leaves the box. A
        // bottom-aligned block taller than its box gets a negative top and is clipped.
        t->clip = !t->box.contains(QRectF(t->box.x() + alignedX(o.align, t->box.width(), drawnWidth),
                                          t->box.y() + t->top, drawnWidth, drawnHeight));
        // Covers every line, drawn or not, aligned the same way, so it can extend past the box.
        t->used = QRectF(t->box.x() + alignedX(o.align, t->box.width(), width),
                         t->box.y() + alignedY(o.align, t->box.height(), height), width, height);
        m_texts.back() = std::move(t);
        ++m_laidOut;
    }
    painter.restore();
}

LaidOutPage::~LaidOutPage() = default;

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
    // Lays the page out on every call and draws all of it, since the seen rectangle is invalid.
    const LaidOutPage page(m_tpl, row, painter);
    drawPage(painter, page, dotsPerMm, QRectF(), drawn, pageIndex);
}

void ReportRenderer::drawPage(QPainter& painter, const LaidOutPage& page, double dotsPerMm,
                              const QRectF& seen, QList<DrawnText>* drawn, int pageIndex) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawing is in units; at 3.78 dots per mm one unit becomes 0.378 device units.
    painter.scale(dotsPerMm / UnitsPerMm, dotsPerMm / UnitsPerMm);
    // Two device pixels of room for antialiasing at the edges of what is seen.
    const double room = 2 * UnitsPerMm / dotsPerMm;
    // An invalid seen rectangle turns all culling below off.
    const QRectF seenUnits = seen.isValid() ? toUnits(seen).adjusted(-room, -room, room, room) : QRectF();
    for (int copy = 0; copy < m_tpl.copies; ++copy) {
        const QPointF origin =
            QPointF(m_tpl.margins.left(), m_tpl.margins.top() + copy * m_tpl.copyOffset) * UnitsPerMm;
        // Bounded by both sizes, so a layout made for a template with fewer objects never indexes
        // past its slots.
        for (size_t i = 0; i < size_t(m_tpl.objects.size()) && i < page.m_texts.size(); ++i) {
            const ReportObject& o = m_tpl.objects[qsizetype(i)];
            // A negative line width becomes 0, which QPainter draws as a one-pixel cosmetic pen.
            const double penWidth = qMax(0.0, o.lineWidth) * UnitsPerMm;
            const QRectF r = toUnits(o.rect).translated(origin);
            if (seenUnits.isValid()) {
                const double half = penWidth / 2;
                // normalized() handles negative widths and heights; half the pen is added because
                // a stroke reaches that far past the rectangle.
                if (!r.normalized().adjusted(-half, -half, half, half).intersects(seenUnits)) continue;
            }
            painter.setPen(QPen(Qt::black, penWidth));
            painter.setBrush(Qt::NoBrush);
            switch (o.kind) {
            case ReportObject::Line:
                // A line object's rectangle holds its two ends, so a negative width or height runs
                // the line the other way.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ReportObject::Rect:
                painter.drawRect(r);
                break;
            case ReportObject::Text: {
                // The frame uses the object's pen; the text pen replaces it only afterwards.
                if (o.frame) painter.drawRect(r);
                const LaidOutPage::Text* t = page.m_texts[i].get();
                // An empty text draws only its frame and adds nothing to *drawn.
                if (!t) break;
                const QRectF box = t->box.translated(origin);
                painter.setPen(Qt::black);
                if (t->clip) {
                    painter.save();
                    // IntersectClip keeps any clip the caller already set; the save and restore
                    // drop only this box's clip.
                    painter.setClipRect(box, Qt::IntersectClip);
                }
                for (int n = 0; n < t->lines; ++n) {
                    const QTextLine line = t->layout.lineAt(n);
                    // Each line is culled by its own extent, so scrolling through a long text
                    // draws only the rows in view.
                    const double y = box.y() + t->top + line.y();
                    if (seenUnits.isValid() &&
                        (y > seenUnits.bottom() || y + line.height() < seenUnits.top()))
                        continue;
                    // The layout adds the line's own y; x is aligned per line by its advance, as
                    // drawText aligns each line.
                    line.draw(&painter,
                              QPointF(box.x() + alignedX(o.align, box.width(), line.horizontalAdvance()),
                                      box.y() + t->top));
                }
                if (t->clip) painter.restore();
                // Appended once per copy, with both rectangles moved to that copy's place on the
                // paper, whenever the object passed the culling.
                if (drawn) drawn->append({pageIndex, toMm(r), t->text, toMm(t->used.translated(origin))});
                break;
            }
            }
        }
    }
    painter.restore();
}

double ReportRenderer::estimatedSeconds(const ReportDataLink::Row& row) const {
    // Measured by bench_preview: laying a text out takes about a microsecond a character, drawing
    // it half of that a character drawn, and each object drawn a few microseconds more.
    constexpr double LayoutSeconds = 1e-6, DrawSeconds = 5e-7, ObjectSeconds = 3e-6;
    double laidOut = 0, drawn = 0;
    for (const ReportObject& o : m_tpl.objects) {
        if (o.kind != ReportObject::Text) continue;
        const double length = double(fillText(o.text, row).size());
        laidOut += length;
        // What fits in the box is drawn: lines of characters an em wide, down to its bottom.
        const double em = qMax(0.1, (o.fontSize > 0 ? o.fontSize : m_tpl.fontSize) * MmPerPoint);
        const double perLine = o.wordWrap ? qMax(1.0, qAbs(o.rect.width()) / em) : length;
        const double lines = std::ceil(qAbs(o.rect.height()) / (1.2 * em)) + 1;
        // A 100-character 10 pt text in a 50 × 20 mm wrapped box: em ≈ 3.53 mm, about 14.2
        // characters a line, ceil(20 / 4.23) + 1 = 6 lines, so min(100, 85) = 85 characters are
        // counted as drawn.
        drawn += qMin(length, perLine * lines);
    }
    return laidOut * LayoutSeconds +
           m_tpl.copies * (drawn * DrawSeconds + double(m_tpl.objects.size()) * ObjectSeconds);
}

QImage ReportRenderer::image(const ReportDataLink::Row& row, double dotsPerMm) const {
    // At 5 dots per mm a 210 × 297 mm page becomes 1050 × 1485 pixels; each side is at least 1.
    QImage img(qMax(1, qRound(m_tpl.pageSize.width() * dotsPerMm)),
               qMax(1, qRound(m_tpl.pageSize.height() * dotsPerMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    drawPage(p, row, dotsPerMm);
    return img;
}

void ReportRenderer::setupPrinter(QPrinter& printer) const {
    const QSizeF size = m_tpl.pageSize;
    // A 297 × 210 mm page is given as a 210 × 297 size in landscape. Full page with no margins
    // puts the painter's origin at the paper's corner, as drawPage expects.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

bool ReportRenderer::print(QPrinter& printer, const QList<ReportDataLink::Row>& pages, QString* error,
                           QList<DrawnText>* drawn) const {
    // Pages are 1-based here. A range from page 2 with toPage 0 prints from page 2 to the end, and
    // an empty report gives from 1 to 0, so nothing is printed.
    int from = 1, to = int(pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // Drivers that cannot repeat a job get the copies drawn here.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QList<int> order;
    // Three pages and two copies give 1,2,3,1,2,3 when collated and 1,1,2,2,3,3 when not.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p)
                order << p;
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c)
                order << p;
    }
    // An empty order covers both no pages and a range with from past to.
    if (order.isEmpty()) {
        *error = QStringLiteral("没有可打印的页");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("无法打开打印机");
        return false;
    }
    // A 1200 dpi printer gives about 47.24 dots per mm.
    const double dotsPerMm = printer.resolution() / 25.4;
    // A page printed again straight after itself (uncollated copies) is laid out once.
    std::unique_ptr<LaidOutPage> laidOut;
    int laidOutIndex = -1;
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0) printer.newPage();
        const int page = order[i] - 1;
        // Page i uses layouts[i] when such a layout exists and this template otherwise.
        const ReportRenderer r =
            m_layouts && page < m_layouts->size() ? ReportRenderer(m_layouts->at(page)) : *this;
        // The layout is rebuilt only when the page changes, so uncollated copies of one page share
        // it.
        if (page != laidOutIndex) {
            laidOut = std::make_unique<LaidOutPage>(r.m_tpl, pages[page], painter);
            laidOutIndex = page;
        }
        // The sheet's position in the output, not the report page, goes into *drawn.
        r.drawPage(painter, *laidOut, dotsPerMm, QRectF(), drawn, i);
    }
    painter.end();
    return true;
}
