// SPDX-License-Identifier: MIT
#include "ui/desktop/child_process_watch.h"

#include <cerrno>
#include <glib.h>
#include <sys/wait.h>

#include <QTimer>

namespace pelmora {
namespace {

enum class ChildState { Running, Ended, NotOurs };

// Looks without reaping: the child is GLib's to reap.
ChildState childState(pid_t pid)
{
    siginfo_t info {};
    int result = 0;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result == -1 && errno == EINTR);
    if (result == -1)
        return ChildState::NotOurs;
    return info.si_pid == 0 ? ChildState::Running : ChildState::Ended;
}

void reapOnly(GPid, gint, gpointer) { }

} // namespace

void ChildProcessWatch::SourceUnref::operator()(GSource* source) const
{
    g_source_unref(source);
}

ChildProcessWatch::ChildProcessWatch(pid_t pid, std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent)
    , m_pid(pid)
{
    if (childState(pid) == ChildState::NotOurs) {
        QMetaObject::invokeMethod(
            this, [this] { conclude(ChildOutcome::Succeeded); }, Qt::QueuedConnection);
        return;
    }
    m_childWatch.reset(g_child_watch_source_new(pid));
    g_source_set_callback(m_childWatch.get(), G_SOURCE_FUNC(childEnded), this, nullptr);
    g_source_attach(m_childWatch.get(), nullptr);
    QTimer::singleShot(limit, this, &ChildProcessWatch::timeUp);
}

ChildProcessWatch::~ChildProcessWatch()
{
    // The source stays attached, to reap the child whenever it ends.
    if (m_childWatch)
        g_source_set_callback(m_childWatch.get(), G_SOURCE_FUNC(reapOnly), nullptr, nullptr);
}

void ChildProcessWatch::childEnded(int, int waitStatus, void* watch)
{
    auto* self = static_cast<ChildProcessWatch*>(watch);
    // GLib destroys the source once this returns.
    self->m_childWatch.reset();
    const bool clean = WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
    self->conclude(clean ? ChildOutcome::Succeeded : ChildOutcome::Failed);
}

void ChildProcessWatch::timeUp()
{
    // A child that has ended is GLib's to report, in this turn of the loop or the next: GLib
    // may already have reaped it and holds its status.
    if (!m_concluded && childState(m_pid) == ChildState::Running)
        conclude(ChildOutcome::StillRunning);
}

void ChildProcessWatch::conclude(ChildOutcome outcome)
{
    if (m_concluded)
        return;
    m_concluded = true;
    emit finished(outcome);
}

} // namespace pelmora
