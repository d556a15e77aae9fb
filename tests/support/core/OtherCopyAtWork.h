#pragma once
// Another copy of the program at work on the same file, on a thread of its own, so that the
// program can wait for it meanwhile: it takes a lock, holds it for a while, then lets it go. It
// waits for the program's locks as the program waits for its.
#include "core/data/Tdbhouse.h"

#include <QFile>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <sqlite3.h>

class OtherCopyAtWork : public QThread {
public:
    enum Work {
        Saving,  // holds the write lock with a row written, then commits (waiting for readers)
        Reading, // holds a read lock, as a list being read does, then ends it
    };
    OtherCopyAtWork(QString path, Work work, int holdMilliseconds)
        : m_path(std::move(path)), m_work(work), m_hold(holdMilliseconds) {}
    ~OtherCopyAtWork() override { wait(); }

    // Starts, and returns once the lock is held (false when it could not be had).
    bool startHolding() {
        QMutexLocker lock(&m_mutex);
        start();
        while (!m_ready)
            m_started.wait(&m_mutex);
        return m_holding;
    }
    // After the thread ended: empty when all went through, else the engine's message.
    QString failure() const { return m_failure; }

protected:
    void run() override {
        sqlite3* db = nullptr;
        sqlite3_stmt* reading = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        Tdbhouse::waitForLocksAsTheProgram(db);
        const auto step = [&](const char* sql) {
            if (!m_failure.isEmpty()) return;
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                m_failure = QString::fromUtf8(sqlite3_errmsg(db));
        };
        if (m_work == Saving) {
            step("begin immediate");
            step("insert into x_fzb(bz,nr) values('学期','另一台')");
        } else if (sqlite3_prepare_v2(db, "select * from x_fzb", -1, &reading, nullptr) != SQLITE_OK ||
                   sqlite3_step(reading) != SQLITE_ROW) {
            m_failure = QString::fromUtf8(sqlite3_errmsg(db));
        }
        {
            QMutexLocker lock(&m_mutex);
            m_holding = m_failure.isEmpty();
            m_ready = true;
            m_started.wakeAll();
        }
        QThread::msleep(m_hold);
        if (m_work == Saving) step("commit");
        sqlite3_finalize(reading);
        sqlite3_close(db);
    }

private:
    QString m_path;
    Work m_work;
    int m_hold;
    QMutex m_mutex;
    QWaitCondition m_started;
    bool m_ready = false;
    bool m_holding = false;
    QString m_failure;
};
