#include "FileReplacement.h"

FileReplacement::FileReplacement(const QString& path) : m_file(path) {}

bool FileReplacement::open() {
    // Unbuffered, so that a write cut short (a full disk) shows in that write's own result:
    // QSaveFile::commit() still renames after a buffered write that fell short on its flush.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool FileReplacement::write(const QByteArray& bytes) {
    if (m_failed || !m_file.isOpen() || m_file.write(bytes) != bytes.size()) {
        m_failed = true;
        return false;
    }
    m_written += bytes.size();
    return true;
}

bool FileReplacement::commit(qint64 expectedSize) {
    if (!m_file.isOpen()) return false;
    if (m_failed || m_written != expectedSize || !m_file.flush() || m_file.size() != expectedSize) {
        m_file.cancelWriting();
        m_file.commit(); // removes the temporary file, leaves the old one
        return false;
    }
    return m_file.commit();
}
