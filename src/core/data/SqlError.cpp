/*
 * Converts a database refusal into a DatabaseError: busy and locked files, and read-only ones, get
 * fixed messages the user can act on, and anything else keeps the driver's text. The code is taken
 * from the native error code, or from the start of the engine's message when that code is absent.
 */
#include "core/data/SqlError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <utility>

namespace {
// SQLite's primary result codes the user is told about in words of their own.
constexpr int Busy = 5;
constexpr int Locked = 6;
constexpr int ReadOnly = 8;

int primaryCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes keep the primary code in the low byte: 517 & 0xff gives 5, Busy.
    if (ok) return code & 0xff;
    // A refused commit reaches us with the engine's message but without its code.
    const QString text = error.databaseText();
    static const std::pair<const char*, int> messages[] = {
        {"database is locked", Busy},
        {"database table is locked", Locked},
        {"database schema is locked", Locked},
        {"attempt to write a readonly database", ReadOnly},
    };
    for (const auto& [start, codeOfMessage] : messages)
        if (text.startsWith(QLatin1String(start))) return codeOfMessage;
    // 0 matches no case below, so the driver's text is used.
    return 0;
}
} // namespace

DatabaseError DatabaseErrorOf(const QSqlError& error) {
    switch (primaryCode(error)) {
    case Busy:
    case Locked:
        return DatabaseError(FileInUseMessage);
    case ReadOnly:
        return DatabaseError(ReadOnlyFileMessage);
    default:
        return DatabaseError(error.text());
    }
}

NotAFileError::NotAFileError(const QString& path)
    : DatabaseError(
          QStringLiteral("数据文件“%1”不是普通文件，程序不能打开它。").arg(QDir::toNativeSeparators(path))) {}

void NotAFileError::refuseAt(const QString& path) {
    const QFileInfo at(path);
    if (at.exists() && !at.isFile()) throw NotAFileError(path);
}

QString StartUpFailureMessage(const AppError& error) {
    // A NotAFileError keeps its message naming the path; any other error reads as "data error"
    // unless it is the file-in-use message.
    if (dynamic_cast<const NotAFileError*>(&error)) return error.message();
    return error.message() == FileInUseMessage ? FileInUseMessage : QStringLiteral("data error");
}
