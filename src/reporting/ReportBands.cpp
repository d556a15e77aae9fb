/*
 * Lays banded reports out into pages on a printable area, which is the paper less its margins.
 * pages() runs the bands down that area with the header at the top of every page. A band starts a
 * new page when it, together with the chain it keeps with, no longer fits.
 */
#include "reporting/ReportBands.h"
#include "reporting/ReportTemplate.h"

ReportBands::ReportBands(const ReportTemplate& paper)
    : m_printable(paper.pageSize.width() - paper.margins.left() - paper.margins.right(),
                  paper.pageSize.height() - paper.margins.top() - paper.margins.bottom()) {}

QList<QList<ReportObject>> ReportBands::pages() const {
    QList<QList<ReportObject>> pages;
    double top = 0;
    bool bandsOnPage = false;
    // Each band's objects are shifted down by the current top, which then grows by the band's
    // height.
    const auto place = [&pages, &top](const Band& band) {
        for (ReportObject o : band.objects) {
            o.rect.translate(0, top);
            pages.last().append(o);
        }
        top += band.height;
    };
    const auto newPage = [&] {
        pages.append(QList<ReportObject>());
        top = 0;
        bandsOnPage = false;
        place(m_header);
    };
    newPage();
    for (int i = 0; i < m_bands.size(); ++i) {
        // The band with those it keeps with.
        double needed = m_bands[i].height;
        // With heights 10 and 20 both keepWithNext, then 5, the first band needs 35; only that
        // band is placed now.
        for (int j = i; j + 1 < m_bands.size() && m_bands[j].keepWithNext; ++j)
            needed += m_bands[j + 1].height;
        // A band taller than a page goes on a page of its own rather than nowhere.
        if (bandsOnPage && top + needed > m_printable.height() + 1e-9) newPage();
        place(m_bands[i]);
        bandsOnPage = true;
    }
    return pages;
}
