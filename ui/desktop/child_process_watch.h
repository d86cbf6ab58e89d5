// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <sys/types.h>

#include <QObject>
#include <QtGlobal>

namespace pelmora {

// What a started program had done by the end of the time it was watched.
enum class ChildOutcome {
    Succeeded, // ended with exit status 0
    Failed, // ended with another status, or was killed by a signal
    StillRunning, // had not ended when the time was up
};

// How a watch learns that the child has ended: from a process file descriptor, which wakes the
// event loop exactly then (Linux 5.3 and later; where none can be had it falls back to the
// other way), or by looking at a short interval.
enum class ChildEndSignal {
    ProcessDescriptor,
    Polling,
};

class ChildEndNotifier;

// Watches a child process of this one, started so that nothing else reaps it, for at most
// `limit`. The constructor returns at once; the outcome arrives by finished(), exactly once and
// always from the event loop, never from inside the constructor: as soon as the child ends, or
// when the limit is up, or at the next turn of the loop for a limit of zero.
//
// A child that has ended by then is reaped here and its status decides the outcome. A child
// still running is left running, never killed, and reaped whenever it ends later, for as long as
// the application object lives; so is one whose watch is destroyed before its outcome. A
// process that is not (or no longer) our child, so that its status can never be known, counts as
// Succeeded: nothing says it failed.
class ChildProcessWatch : public QObject
{
    Q_OBJECT

public:
    ChildProcessWatch(pid_t pid, std::chrono::milliseconds limit,
                      ChildEndSignal signal = ChildEndSignal::ProcessDescriptor,
                      QObject* parent = nullptr);
    ~ChildProcessWatch() override;

    Q_DISABLE_COPY_MOVE(ChildProcessWatch)

signals:
    void finished(pelmora::ChildOutcome outcome);

private:
    void conclude();

    const pid_t m_pid;
    const ChildEndSignal m_signal;
    ChildEndNotifier* m_notifier = nullptr;
    bool m_concluded = false;
};

} // namespace pelmora
