#include "Capitals.h"

// Placeholder until the conversion is built.
QString AmountToChineseCapitals(const QString& amount) { return amount; }
QString CapitalDigit(int) { return {}; }
QString IntegerPlaceUnit(int) { return {}; }
QString DecimalPlaceUnit(int) { return {}; }
