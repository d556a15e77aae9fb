#pragma once

class QLineEdit;

// Hides what is typed behind one "*" per character. Qt's own password echo draws whatever mask
// the style picks, usually a dot.
void showStarsForPassword(QLineEdit* field);
