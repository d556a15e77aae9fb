#include "TBrDateForm.h"

// Placeholder until the calendar is built.
TBrDateForm::TBrDateForm(QWidget* parent) : QDialog(parent) { setObjectName("BrDateForm"); }
