// Printing the receipt on the entry page, and its template design.
#include "EntryPage.h"

void EntryPage::BitBtn2Click() {}
void EntryPage::prtClick() {}
void EntryPage::BitBtn23Click() {}
