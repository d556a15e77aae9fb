#pragma once
#include <QDate>
#include <QString>

class Query;

// The date range of a page's filters, each end typed or empty. Both ends are read when the range
// is made, so a day that does not convert ends the query before its statements change.
class DateRange {
public:
    DateRange(const QString& from, const QString& to);
    // Appends " and drq>= :rq0 " and " and drq<= :rq1 " for the ends given, with their days.
    void addTo(Query* query) const;

private:
    QDate m_from, m_to;
};
