#pragma once
#include "core/data/LockWait.h"
#include "core/data/Tdbhouse.h"

// For a case whose other copy holds the file until after the program refused: while it lives the
// program gives up after a short wait instead of a person's 15 s, and the refusal is the same. Never
// for a case in which the program must outwait another copy and succeed: on a busy machine the
// other copy may take longer than this. Declared after the case's environment, whose start puts
// the program's globals back. The program's wait is back when it ends, and TestCases fails a case
// that ends with another wait in force.
class ShortLockWait {
public:
    static constexpr int Milliseconds = 500;
    explicit ShortLockWait(int milliseconds = Milliseconds) { LockWait::setMilliseconds(milliseconds); }
    ~ShortLockWait() { LockWait::setMilliseconds(Tdbhouse::BusyTimeoutMilliseconds); }
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;
};
