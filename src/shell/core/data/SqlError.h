#pragma once
#include "shell/core/Errors.h"

class QSqlError;

// The error to raise for a statement, transaction or commit the database refused. A file that
// another copy of the program holds locked gets a message the user can act on, in place of the
// engine's own words; anything else carries the driver's message.
DatabaseError DatabaseErrorOf(const QSqlError& error);
