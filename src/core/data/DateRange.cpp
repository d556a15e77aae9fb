/*
 * Converts both typed ends once, on construction, and adds a bound on drq for each valid end; an
 * empty end stays an invalid QDate and adds no bound.
 */
#include "core/data/DateRange.h"
#include "core/data/Query.h"
#include "core/text/Numbers.h"

DateRange::DateRange(const QString& from, const QString& to)
    : m_from(from.isEmpty() ? QDate() : Numbers::toDate(from)),
      m_to(to.isEmpty() ? QDate() : Numbers::toDate(to)) {}

void DateRange::addTo(Query* query) const {
    if (m_from.isValid()) {
        query->add(" and drq>= :rq0 ");
        query->setParam("rq0", m_from);
    }
    if (m_to.isValid()) {
        query->add(" and drq<= :rq1 ");
        query->setParam("rq1", m_to);
    }
}
