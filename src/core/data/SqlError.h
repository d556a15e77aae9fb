#pragma once
#include "core/Errors.h"

class QSqlError;

// A file that another copy of the program holds locked.
inline const QString FileInUseMessage = QStringLiteral("数据文件正被另一个程序使用，请稍后再试。");
// A file the program may read but not write: the file itself, or the folder that must take its journal.
inline const QString ReadOnlyFileMessage =
    QStringLiteral("数据文件是只读的，不能保存任何数据。请检查文件和文件夹的权限。");

// Something other than a plain file (a pipe, a device, a folder) stands where the data file belongs:
// the engine would wait on it, maybe for ever. Its message names the place.
class NotAFileError : public DatabaseError {
public:
    explicit NotAFileError(const QString& path);
    // Throws when something other than a plain file stands at the path; nothing there is no error.
    static void refuseAt(const QString& path);
};

// The error to raise for a statement, transaction or commit the database refused. A file locked by
// another copy of the program, or one that cannot be written, gets a message the user can act on, in
// place of the engine's own words; anything else carries the driver's message.
DatabaseError DatabaseErrorOf(const QSqlError& error);

// What the start-up says when the data file cannot be opened, before it goes no further: that
// another copy holds the file, after waiting for it as a save waits; that what stands there is no
// file; for anything else "data error".
QString StartUpFailureMessage(const AppError& error);
