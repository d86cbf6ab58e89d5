// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <sys/types.h>

#include <QObject>

typedef struct _GSource GSource;

namespace pelmora {

// What a started program had done by the end of the time it was watched.
enum class ChildOutcome {
    Succeeded, // ended with exit status 0
    Failed, // ended with another status, or was killed by a signal
    StillRunning, // had not ended when the time was up
};

// Watches a child process of this one, started so that nothing else reaps it, for at most
// `limit`. The constructor returns at once; the outcome arrives by finished(), exactly once and
// always from the event loop, never from inside the constructor: as soon as the child ends, or
// when the limit is up, or at the next turn of the loop for a limit of zero.
//
// A child that has ended by then is reaped and its status decides the outcome. A child still
// running is left running, never killed, and reaped whenever it ends later; so is one whose
// watch is destroyed before its outcome. A process that is not our child when the watch starts,
// so that its status can never be known, counts as Succeeded: nothing says it failed.
//
// GLib's child watch on its default main context does the watching and the reaping, so the
// thread's event loop must run that context: Qt's loop does on Linux unless QT_NO_GLIB is set,
// which the program clears for itself at start-up.
class ChildProcessWatch : public QObject
{
    Q_OBJECT

public:
    ChildProcessWatch(pid_t pid, std::chrono::milliseconds limit, QObject* parent = nullptr);
    ~ChildProcessWatch() override;

    Q_DISABLE_COPY_MOVE(ChildProcessWatch)

signals:
    void finished(pelmora::ChildOutcome outcome);

private:
    struct SourceUnref
    {
        void operator()(GSource* source) const;
    };

    // GLib's GChildWatchFunc.
    static void childEnded(int pid, int waitStatus, void* watch);
    void timeUp();
    void conclude(ChildOutcome outcome);

    const pid_t m_pid;
    // GLib's watch of the child until it has called back; it reaps the child in any case.
    std::unique_ptr<GSource, SourceUnref> m_childWatch;
    bool m_concluded = false;
};

} // namespace pelmora
