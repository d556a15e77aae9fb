/*
 * Holds the date field, its button, the next focus target and the show-on-focus flag; the button
 * owns it.
 */
#include "DateButton.h"

#include <QLineEdit>
#include <QPushButton>

// Placeholder until the pattern is built.
DateButton::DateButton(QLineEdit* edit, QPushButton* button, QWidget* focusAfter, bool showOnFocus)
    : QObject(button), m_edit(edit), m_button(button), m_focusAfter(focusAfter), m_showOnFocus(showOnFocus)
{
}

void DateButton::click() {}
