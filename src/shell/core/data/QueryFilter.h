#pragma once
#include <QString>
#include <QVariant>
#include <initializer_list>

class Query;

// Appends a filter's piece to each query and binds its parameter there, so that a list and its
// totals select the same rows.
void AddFilter(std::initializer_list<Query*> queries, const QString& piece, const QString& param,
               const QVariant& value);
