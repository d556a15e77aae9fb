#include "shell/core/data/SqlError.h"

#include <QSqlError>

namespace {
// SQLite's primary result codes for a lock held elsewhere.
constexpr int Busy = 5;
constexpr int Locked = 6;

bool fileInUse(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok) return (code & 0xff) == Busy || (code & 0xff) == Locked;
    // A refused commit reaches us with the engine's message but without its code.
    const QString text = error.databaseText();
    for (const char* start : {"database is locked", "database table is locked", "database schema is locked"})
        if (text.startsWith(QLatin1String(start))) return true;
    return false;
}
} // namespace

DatabaseError DatabaseErrorOf(const QSqlError& error) {
    if (fileInUse(error)) return DatabaseError(QStringLiteral("数据文件正被另一个程序使用，请稍后再试。"));
    return DatabaseError(error.text());
}
