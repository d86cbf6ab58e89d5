// SPDX-License-Identifier: MIT
#include "app/process_settings.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <glib.h>
#include <string_view>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include "app/allocation_policy.h"
#include "app/compositor_restart.h"
#include "app/lifecycle.h"
#include "ui/desktop/child_environment.h"

namespace pelmora {
namespace {

QtMessageHandler g_toolkitHandler = nullptr;

void handleToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The toolkit only warns when a thread cannot start, and whoever waits for that thread
    // then waits for ever: at start-up the platform services and the accessibility bridge wait for
    // the bus thread.
    if (IsThreadNotStartedMessage(text))
        RaiseThreadNotStarted();
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, text);
    // After the toolkit's own line, which says why the window went away for a moment.
    RestartOnCompositorError(text);
}

// GLib ends the process by a signal when it cannot start a thread of its own (GIO's worker, as
// the link looks up the browser; GDBus's): like the toolkit's, that thread's stack is memory
// that ran out. Every error GLib logs is one it does not return from.
void handleGlibError(const gchar*, GLogLevelFlags, const gchar*, gpointer)
{
    RaiseThreadNotStarted();
}

// Opens /dev/null as each of the standard descriptors that a parent left closed: the next file
// or socket opened would otherwise take its number, and the toolkit's warnings on standard
// error would then be written into it (into the X connection, for one).
void openStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened == fd)
            continue;
        if (opened >= 0)
            ::close(opened);
        std::_Exit(-1); // no /dev/null: there is no safe way on
    }
}

} // namespace

void ApplyProcessSettings()
{
    openStandardDescriptors();
    // A growing text would otherwise be copied at every step; see the function.
    UseMappedLargeAllocations();
    // Memory running out is the fatal error box wherever it happens, never a crash on a null
    // pointer in code that does not look.
    MakeAllocationFailuresFatal();
    // The program writes only to standard error, and only to say why it ends: a reader that
    // went away must not end it by a signal instead of its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    g_toolkitHandler = qInstallMessageHandler(handleToolkitMessage);
    for (const char* domain : {"GLib", "GLib-GIO"})
        g_log_set_handler(
            domain, GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
            handleGlibError, nullptr);
}

void UseLongerWaylandFrameWait()
{
    constexpr char kVariable[] = "QT_WAYLAND_FRAME_CALLBACK_TIMEOUT";
    if (std::getenv(kVariable))
        return;
    SetForThisProcessOnly(kVariable, "1000");
}

void UseGlibEventLoop()
{
    constexpr char kVariable[] = "QT_NO_GLIB";
    if (std::getenv(kVariable))
        SetForThisProcessOnly(kVariable, nullptr);
}

} // namespace pelmora
