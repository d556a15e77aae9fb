#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe (FIFO) made where the program expects one of its files. A program that opens it to
// read waits for a writer for ever; this one is that writer for as long as it lives: every reader
// it meets gets `bytes` and then the end, so a program that opens the pipe goes on (and its test
// fails) instead of hanging. readersMet() tells whether anyone opened it.
class NamedPipe {
public:
    NamedPipe(const QString& path, QByteArray bytes)
        : m_path(QFile::encodeName(path)), m_bytes(std::move(bytes)) {
        m_made = mkfifo(m_path.constData(), 0644) == 0;
        if (m_made) m_writer = std::thread([this] { answerReaders(); });
    }
    ~NamedPipe() {
        m_stop = true;
        if (m_writer.joinable()) m_writer.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool made() const { return m_made; }
    int readersMet() const { return m_readers; }

private:
    void answerReaders() {
        while (!m_stop) {
            // Without a reader the open fails at once; with one it succeeds.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                struct stat st {};
                // Whatever took the pipe's place (the program's own file) is left alone.
                if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
                    ++m_readers;
                    [[maybe_unused]] const ssize_t n =
                        ::write(fd, m_bytes.constData(), size_t(m_bytes.size()));
                }
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray m_path;
    QByteArray m_bytes;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::thread m_writer;
};
