#pragma once
#include "widgets/DbGrid.h"

// The receipt query's grid: its 48 columns of x_djb after the row-number column.
QList<GridColumn> ReceiptGridColumns();
