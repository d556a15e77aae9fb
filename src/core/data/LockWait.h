#pragma once

struct sqlite3;

// How a connection of the program waits for a lock another copy holds on the file: one rule for
// every statement, whether the other copy reads a list, writes or restores.
//
// The wait is as long as a person waits for a save (Tdbhouse::BusyTimeoutMilliseconds); then the
// statement fails and the user is told the file is in use. Meanwhile the window is not frozen:
// on the program's own thread the wait lets the event loop repaint and run its timers in short
// slices, without the user's input (clicks and keys wait for the end), so nothing the user could
// start runs inside it. Nor may any statement of the program: SQLite's wait is not re-entrant. A
// list's reading in idle time and a grid's reading on as it is painted leave their rows for later
// while underway() is true; anything else that would run a statement then is refused.
namespace LockWait {
void install(sqlite3* connection);
// True while a wait of this thread runs the event loop.
bool underway();
// Throws DatabaseError (the file in use) while underway(): a statement may not run inside a wait.
void refuseInsideAWait();
} // namespace LockWait
