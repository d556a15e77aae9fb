#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// Writes a file that takes the place of whatever stands at its path: the bytes go to a temporary
// file beside it, which is renamed into the place only when every byte was written. After any
// failure what stood there is exactly as it was and the temporary file is gone.
// The place is replaced, never written through: a link planted there gives way to the new file
// and the file it led to stays as it was; a pipe there is never opened.
class FileReplacement {
public:
    explicit FileReplacement(const QString& path);
    ~FileReplacement(); // drops a new file that was not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool open();
    // False when the bytes could not all be written; every later write and the commit then fail.
    bool write(const QByteArray& bytes);
    // Puts the new file in place when it holds exactly expectedSize bytes; otherwise drops it.
    bool commit(qint64 expectedSize);

    // Why the first failure happened; empty while nothing failed.
    QString errorString() const { return m_error; }

private:
    void fail(const QString& why = QString());
    void drop();

    QString m_path;
    QFile m_file; // the new file, under a name of its own until it is committed
    qint64 m_written = 0;
    bool m_failed = false;
    QString m_error;
};
