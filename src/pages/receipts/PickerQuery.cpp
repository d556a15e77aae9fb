/*
 * Rebinds and opens the given query when constructed and closes it when destroyed, so it stays
 * open exactly while this object lives.
 */
#include "pages/receipts/PickerQuery.h"
#include "core/data/Query.h"

PickerQuery::PickerQuery(Query* query, const QString& sql, const QStringList& params, const QString& typed)
    : m_query(query) {
    m_query->close();
    m_query->clear();
    m_query->add(sql);
    for (const QString& p : params)
        m_query->setParam(p, typed + "%");
    m_query->open();
}

PickerQuery::~PickerQuery() {
    m_query->close();
}
