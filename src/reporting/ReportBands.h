#pragma once
#include "reporting/ReportObject.h"

#include <QList>
#include <QSizeF>

class ReportTemplate;

// A banded report laid out in code: bands run down the printable area of the template's paper,
// the page header band tops every page, and a band that no longer fits starts a new page.
// Objects of a band are placed in millimetres from the band's top-left corner.
class ReportBands {
public:
    struct Band {
        double height = 0; // mm
        QList<ReportObject> objects;
        // Starts a new page rather than end a page without the band that follows (a group's
        // header stays with its first line).
        bool keepWithNext = false;
    };

    explicit ReportBands(const ReportTemplate& paper);

    void setPageHeader(const Band& band) { m_header = band; }
    void add(const Band& band) { m_bands.append(band); }

    // The objects of each page, placed; at least one page, headed by the page header.
    QList<QList<ReportObject>> pages() const;
    // Height of the printable area, mm.
    double printableHeight() const { return m_printable.height(); }
    double printableWidth() const { return m_printable.width(); }

private:
    QSizeF m_printable;
    Band m_header;
    QList<Band> m_bands;
};
