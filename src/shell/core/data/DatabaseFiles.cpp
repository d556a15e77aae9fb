#include "shell/core/data/DatabaseFiles.h"
#include "shell/core/FileReplacement.h"
#include "shell/core/data/Schema.h"
#include "shell/core/data/Tdbhouse.h"
#include "shell/core/settings/AppPaths.h"
#include "shell/core/settings/TGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <cstdio>

namespace DatabaseFiles {
bool copyReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const qint64 size = in.size();
    FileReplacement out(target);
    if (!out.open()) return false;
    QByteArray chunk;
    qint64 copied = 0;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (!out.write(chunk)) return false;
        copied += chunk.size();
    }
    // A source that could not be read to its end is no copy either.
    if (in.error() != QFileDevice::NoError || copied != size) return false;
    return out.commit(size);
}

bool restoreReplacing(const QString& source, const QString& database) {
    // The copy is made and checked on the database's own disk, then takes its place in one rename.
    const QString copy = database + ".restore";
    QFile::remove(copy);
    // copyReplacing has already held the copy's size against the source's.
    const bool ok =
        copyReplacing(source, copy) && isProgramDatabase(copy) &&
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(database).constData()) == 0;
    if (!ok) QFile::remove(copy);
    return ok;
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a.trimmed()), fb(b.trimmed());
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

bool isProgramDatabase(const QString& path) {
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3", 16)) return false;
    }
    const QString name = "feebook_check_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=ro");
        if (db.open()) {
            QSqlQuery check(db);
            // A truncated or damaged copy would open and list its tables, yet fail on its pages.
            ok = check.exec("PRAGMA quick_check") && check.next() && check.value(0).toString() == "ok" &&
                 Schema::hasProgramTables(db);
            check.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString autoBackupName(const QDateTime& time) {
    return time.toString("yyyyMMddHH") + "pkwdemo.mdb";
}

bool autoBackup(const QString& folder, const QDateTime& time) {
    if (folder.isEmpty()) return false;
    if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    if (!QFileInfo(folder).isDir()) return false;
    return copyReplacing(AppPaths::databaseFile(), QDir(folder).filePath(autoBackupName(time)));
}

void AutoBackupOnClose() {
    try {
        if (dbhouse) dbhouse->disconnectDatabase();
        if (AppGlobal) autoBackup(AppGlobal->strautopath, QDateTime::currentDateTime());
    } catch (...) {
        // The program is ending; there is no one left to tell.
    }
}
} // namespace DatabaseFiles
