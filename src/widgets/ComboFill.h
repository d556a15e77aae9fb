#pragma once
#include <QList>
#include <QString>

class QComboBox;

// Refills combo lists from one statement on qcx: every target is emptied, the combo named
// allFirst starts with "所有", each row's field is appended in query order. Afterwards the text
// is empty, or "所有" in allFirst.
void FillCombos(const QString& sql, const QString& kind, const QString& field,
                const QList<QComboBox*>& targets, const QComboBox* allFirst = nullptr);
