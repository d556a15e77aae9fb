#pragma once

struct sqlite3;

// How a connection of the program waits for a lock another copy holds on the file: one rule for
// every statement, whether the other copy reads a list, writes or restores.
//
// The wait is as long as a person waits for a save (Tdbhouse::BusyTimeoutMilliseconds, unless a
// test shortened it: milliseconds()); then the statement fails and the user is told the file is
// in use. Meanwhile the window is not frozen: on the program's own thread the wait lets the event
// loop repaint and run its timers in short slices, without the user's input (clicks and keys wait
// for the end), so nothing the user could start runs inside it. Nor may any statement of the
// program: SQLite's wait is not re-entrant. A list's reading in idle time and a grid's reading on
// as it is painted leave their rows for later while underway() is true; anything else that would
// run a statement then is refused.
namespace LockWait {
void install(sqlite3* connection);
// True while a wait of this thread runs the event loop.
bool underway();
// Throws DatabaseError (the file in use) while underway(): a statement may not run inside a wait.
void refuseInsideAWait();
// How long a wait lasts before its statement fails: Tdbhouse::BusyTimeoutMilliseconds in the
// program. Every wait reads it as it goes, so a change reaches the connections already open, and
// those that set the engine's own timeout (a connection of the login, the automatic backup's) read
// it when they open.
int milliseconds();
// Tests whose other copy holds the file until after the program gave up may shorten the wait, so
// that the refusal comes sooner; the same wait for a lock the program must outwait would fail
// such a test on a busy machine. Back to the program's wait with Tdbhouse::BusyTimeoutMilliseconds.
void setMilliseconds(int milliseconds);
} // namespace LockWait
