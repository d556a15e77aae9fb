#include "core/FileReplacement.h"

FileReplacement::FileReplacement(const QString& path) : m_file(path) {}

bool FileReplacement::open() {
    // Unbuffered, so that a write cut short (a full disk) shows in that write's own result:
    // QSaveFile::commit() still renames after a buffered write that fell short on its flush.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    fail();
    return false;
}

void FileReplacement::fail() {
    // A write that stops part-way reports no error of its own: only its count is short.
    if (!m_failed)
        m_error = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                         : QStringLiteral("文件没有完整写入，磁盘可能已满");
    m_failed = true;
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
    if (m_failed || m_written != expectedSize || !m_file.flush() || m_file.size() != expectedSize) {
        fail();
        m_file.cancelWriting();
        m_file.commit(); // removes the temporary file, leaves the old one
        return false;
    }
    if (m_file.commit()) return true;
    fail();
    return false;
}
