#include "core/FileReplacement.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

FileReplacement::FileReplacement(const QString& path) : m_path(path) {}

FileReplacement::~FileReplacement() {
    drop();
}

bool FileReplacement::open() {
    const QFileInfo old(m_path);
    // Only a plain file says what the new one may be: it keeps its permissions, and one that may
    // not be written stays as it is. A link, a pipe or a device there is replaced as it stands.
    const bool plainFile = !old.isSymLink() && old.isFile();
    const QString refused = !old.isSymLink() && old.isDir()  ? qt_error_string(EISDIR)
                            : plainFile && !old.isWritable() ? qt_error_string(EACCES)
                                                             : QString();
    if (!refused.isEmpty()) {
        fail(refused);
        return false;
    }
    const QFile::Permissions permissions = plainFile
                                               ? old.permissions()
                                               : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup |
                                                     QFile::ReadOther | QFile::WriteOther; // less the umask
    // Unbuffered, so that a write cut short (a full disk) shows in that write's own result.
    const auto mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_file.setFileName(m_path + '.' + QString::number(QRandomGenerator::global()->generate(), 36));
        if (m_file.open(mode, permissions)) {
            if (plainFile) m_file.setPermissions(permissions);
            return true;
        }
        if (!m_file.exists()) break; // not a name taken by chance: the folder is missing or closed
    }
    fail();
    m_file.setFileName(QString());
    return false;
}

void FileReplacement::fail(const QString& why) {
    // A write that stops part-way reports no error of its own: only its count is short.
    if (!m_failed)
        m_error = !why.isEmpty()                           ? why
                  : m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                           : QStringLiteral("文件没有完整写入，磁盘可能已满");
    m_failed = true;
}

void FileReplacement::drop() {
    if (m_file.fileName().isEmpty()) return;
    m_file.close();
    m_file.remove();
    m_file.setFileName(QString());
}

bool FileReplacement::write(const QByteArray& bytes) {
    if (m_failed || !m_file.isOpen() || m_file.write(bytes) != bytes.size()) {
        fail();
        return false;
    }
    m_written += bytes.size();
    return true;
}

bool FileReplacement::commit(qint64 expectedSize) {
    if (!m_file.isOpen()) return false;
    if (m_failed || m_written != expectedSize || m_file.size() != expectedSize) {
        fail();
        drop();
        return false;
    }
    // On the disk before it takes the old file's place, so that a crash leaves one or the other.
    if (::fdatasync(m_file.handle()) != 0) {
        fail(qt_error_string(errno));
        drop();
        return false;
    }
    m_file.close();
    // The rename replaces whatever stands at the path itself, a link too, without opening it.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_path).constData()) != 0) {
        fail(qt_error_string(errno));
        drop();
        return false;
    }
    m_file.setFileName(QString());
    return true;
}
