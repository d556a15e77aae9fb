#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// The "选择" beside a dialog's summary field: completes what was typed from the stored phrases,
// directly when one phrase begins with it, through the picker TFormdczyxx (owned by owner) when
// several do. No match leaves the field as typed.
void SummaryPhraseLookup(QLineEdit* Edit8, QWidget* owner);

// Stores a summary phrase that is not stored yet; an empty one is not stored.
void RememberSummaryPhrase(const QString& phrase);
