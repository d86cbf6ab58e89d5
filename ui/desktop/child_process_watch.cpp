// SPDX-License-Identifier: MIT
#include "ui/desktop/child_process_watch.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

namespace pelmora {
namespace {

using namespace std::chrono_literals;

// How often an ended child is looked for without a process file descriptor: often while the
// outcome is awaited, seldom once it is only to be reaped.
constexpr auto kWatchPollInterval = 10ms;
constexpr auto kReapPollInterval = 1s;

// The outcome of a child that has ended, which is reaped; nothing while it runs.
std::optional<ChildOutcome> reapIfEnded(pid_t pid)
{
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result == -1 && errno == EINTR);
    if (result == 0)
        return std::nullopt;
    if (result == -1) // not our child: its status is not ours to know
        return ChildOutcome::Succeeded;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return clean ? ChildOutcome::Succeeded : ChildOutcome::Failed;
}

bool hasEnded(pid_t pid)
{
    siginfo_t info {};
    int result = 0;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result == -1 && errno == EINTR);
    return result == -1 || info.si_pid != 0;
}

int openProcessDescriptor(pid_t pid, ChildEndSignal signal)
{
    if (signal != ChildEndSignal::ProcessDescriptor)
        return -1;
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

// Calls back, from the event loop, once the child has ended; the child is not reaped.
class ChildEndNotifier : public QObject
{
public:
    ChildEndNotifier(pid_t pid, ChildEndSignal signal, std::chrono::milliseconds pollInterval,
                     QObject* parent = nullptr)
        : QObject(parent)
        , m_pidFd(openProcessDescriptor(pid, signal))
    {
        if (m_pidFd >= 0) {
            auto* notifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
                notifier->setEnabled(false);
                m_onEnd();
            });
            return;
        }
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer, pid] {
            if (!hasEnded(pid))
                return;
            timer->stop();
            m_onEnd();
        });
        timer->start(pollInterval);
    }

    ~ChildEndNotifier() override
    {
        if (m_pidFd >= 0)
            ::close(m_pidFd);
    }

    Q_DISABLE_COPY_MOVE(ChildEndNotifier)

    // Called from the event loop, so it may be set after construction.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

private:
    int m_pidFd;
    std::function<void()> m_onEnd;
};

namespace {

// Reaps a child that outlived its watch, whenever it ends, so that it does not linger as a
// zombie; it goes with the application object if the child outlives that too.
void reapLater(pid_t pid, ChildEndSignal signal)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    auto* reaper = new ChildEndNotifier(pid, signal, kReapPollInterval, application);
    reaper->setOnEnd([reaper, pid] {
        reapIfEnded(pid);
        reaper->deleteLater();
    });
}

} // namespace

ChildProcessWatch::ChildProcessWatch(pid_t pid, std::chrono::milliseconds limit,
                                     ChildEndSignal signal, QObject* parent)
    : QObject(parent)
    , m_pid(pid)
    , m_signal(signal)
{
    if (limit > 0ms) {
        m_notifier = new ChildEndNotifier(pid, signal, kWatchPollInterval, this);
        m_notifier->setOnEnd([this] { conclude(); });
        QTimer::singleShot(limit, this, &ChildProcessWatch::conclude);
    } else {
        QMetaObject::invokeMethod(this, &ChildProcessWatch::conclude, Qt::QueuedConnection);
    }
}

ChildProcessWatch::~ChildProcessWatch()
{
    if (!m_concluded && !reapIfEnded(m_pid))
        reapLater(m_pid, m_signal);
}

void ChildProcessWatch::conclude()
{
    if (m_concluded)
        return;
    m_concluded = true;
    // It may be calling this very function.
    if (m_notifier)
        m_notifier->deleteLater();
    m_notifier = nullptr;
    std::optional<ChildOutcome> outcome = reapIfEnded(m_pid);
    if (!outcome) {
        reapLater(m_pid, m_signal);
        outcome = ChildOutcome::StillRunning;
    }
    emit finished(*outcome);
}

} // namespace pelmora
