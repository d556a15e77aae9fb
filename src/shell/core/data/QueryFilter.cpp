/*
 * Adds one filter piece and its parameter to each listed query in turn, before any of them is
 * opened.
 */
#include "QueryFilter.h"
#include "Query.h"

void AddFilter(std::initializer_list<Query*> queries, const QString& piece, const QString& param,
               const QVariant& value) {
    for (Query* q : queries) {
        q->add(piece);
        q->setParam(param, value);
    }
}
