#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Writes a file that takes the place of an old one: the bytes go to a temporary file beside it,
// which replaces the old file in one rename only when every byte was written. After any failure
// the old file is exactly as it was and the temporary file is gone.
class FileReplacement {
public:
    explicit FileReplacement(const QString& path);

    bool open();
    // False when the bytes could not all be written; every later write and the commit then fail.
    bool write(const QByteArray& bytes);
    // Puts the new file in place when it holds exactly expectedSize bytes; otherwise drops it.
    bool commit(qint64 expectedSize);

    // Why the first failure happened; empty while nothing failed.
    QString errorString() const { return m_error; }

private:
    void fail();

    QSaveFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
    QString m_error;
};
