#pragma once

class QLineEdit;

// Lets a field take only what an amount is typed with: ASCII digits, '-', '.' and Backspace.
// Other typed characters are dropped, text committed by an input method is filtered the same way;
// keys that type nothing of their own (Tab, Delete, Enter, Escape, arrows) pass.
void AcceptAmountKeysOnly(QLineEdit* edit);
