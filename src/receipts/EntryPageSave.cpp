// Saving the receipt on the entry page.
#include "EntryPage.h"

void EntryPage::BitBtn3Click() {}
void EntryPage::onlysaveClick() {}
