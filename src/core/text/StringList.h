#pragma once
#include <QChar>
#include <QStringList>

// Splits at every separator; the piece after the last one is kept even when empty.
QStringList SplitToStringList(const QString& text, QChar separator);
