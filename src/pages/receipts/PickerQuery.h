#pragma once
#include <QStringList>

class Query;

// The query behind a picker button, opened on the rows whose keys begin with the typed text
// (every parameter bound to it + "%"). It is closed when this goes, however the pick ends.
class PickerQuery {
public:
    PickerQuery(Query* query, const QString& sql, const QStringList& params, const QString& typed);
    ~PickerQuery();
    PickerQuery(const PickerQuery&) = delete;
    PickerQuery& operator=(const PickerQuery&) = delete;

    Query* operator->() const { return m_query; }

private:
    Query* m_query;
};
