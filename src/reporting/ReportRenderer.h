#pragma once
#include "reporting/ReportDataLink.h"
#include "reporting/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

// What was drawn where: the texts of a page after their placeholders were filled.
struct DrawnText {
    int page = 0; // 0-based page of the output
    QRectF rect;  // mm from the paper's top-left corner
    QString text;
    QRectF used; // mm, where the text's lines actually fall; outside rect when it does not fit
};

// A page whose texts were filled from its row and broken into lines once, for the paint device
// of the painter it was made with. Painting it again, whole or in part, lays nothing out: a
// template's copies share one layout, and a preview keeps it while it scrolls and zooms.
class LaidOutPage {
public:
    LaidOutPage(const ReportTemplate& tpl, const ReportDataLink::Row& row, QPainter& painter);
    ~LaidOutPage();
    LaidOutPage(const LaidOutPage&) = delete;
    LaidOutPage& operator=(const LaidOutPage&) = delete;

    // The texts broken into lines: each text object once, whatever the copies.
    int textsLaidOut() const { return m_laidOut; }

private:
    friend class ReportRenderer;
    struct Text;
    // One a template object; null for lines, rectangles and empty texts.
    std::vector<std::unique_ptr<Text>> m_texts;
    int m_laidOut = 0;
};

// The one painter of templates: the preview, printers, PDF files and images all go through here,
// so what a test sees is what the paper gets.
class ReportRenderer {
public:
    explicit ReportRenderer(const ReportTemplate& tpl) : m_tpl(tpl) {}
    // For a report laid out in code: page i of print() is drawn with layouts[i] (not owned).
    void setPageLayouts(const QList<ReportTemplate>* layouts) { m_layouts = layouts; }

    // Replaces every [column] by the row's value; unknown names are left as written.
    static QString fillText(const QString& text, const ReportDataLink::Row& row);

    // Draws one page with the paper's top-left corner at the painter's origin, at dotsPerMm device
    // units per millimetre. Appends what it drew to *drawn when given.
    void drawPage(QPainter& painter, const ReportDataLink::Row& row, double dotsPerMm,
                  QList<DrawnText>* drawn = nullptr, int pageIndex = 0) const;
    // Draws a page laid out for this template, only what falls within `seen` (mm of the paper)
    // when that is given: the objects, and the lines of texts, that lie elsewhere are skipped.
    void drawPage(QPainter& painter, const LaidOutPage& page, double dotsPerMm, const QRectF& seen = {},
                  QList<DrawnText>* drawn = nullptr, int pageIndex = 0) const;
    QImage image(const ReportDataLink::Row& row, double dotsPerMm) const;

    // How long laying out and drawing the whole page takes, roughly, in seconds; from the
    // template and its row alone, before anything is laid out.
    double estimatedSeconds(const ReportDataLink::Row& row) const;

    // Paper size and orientation of the template, full-page coordinates.
    void setupPrinter(QPrinter& printer) const;
    // Prints the pages in the printer's page range, with its copies and collation.
    // False with a reason when the printer cannot be opened.
    bool print(QPrinter& printer, const QList<ReportDataLink::Row>& pages, QString* error,
               QList<DrawnText>* drawn = nullptr) const;

private:
    const ReportTemplate& m_tpl;
    const QList<ReportTemplate>* m_layouts = nullptr;
};
