#pragma once
#include <QFile>
#include <QtGlobal>
#include <sys/resource.h>
#include <unistd.h>

// While it lives, the process may map only this much beyond what it holds now: a reader that
// reaches for hundreds of megabytes meets std::bad_alloc instead of eating the machine. Left out
// under the address sanitizer, which reserves terabytes of its own.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(qint64 extraBytes) {
#if !defined(__SANITIZE_ADDRESS__)
        getrlimit(RLIMIT_AS, &m_previous);
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly)) return;
        const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
        rlimit limit = m_previous;
        limit.rlim_cur = rlim_t(mapped + extraBytes);
        m_set = setrlimit(RLIMIT_AS, &limit) == 0;
#else
        Q_UNUSED(extraBytes);
#endif
    }
    ~AddressSpaceLimit() {
        if (m_set) setrlimit(RLIMIT_AS, &m_previous);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_previous{};
    bool m_set = false;
};
