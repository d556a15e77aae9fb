#pragma once
#include <QString>

// Creates a program database at path (replacing any file there) with the program's schema and
// `receipts` receipts spread over the ten years up to today, as a large school's office would
// have them: about 4 lines and 1.5 payments per receipt (first payments and later repayments),
// one student for every 5 receipts, one refund for every 30 receipts, Chinese names, grades,
// classes, schools, fee items and the dictionary lists. The same count always gives the same data.
void FillBenchDatabase(const QString& path, int receipts);
