// SPDX-License-Identifier: MIT
#include "app/process_settings.h"

#include <csignal>
#include <string_view>

#include <QString>
#include <QtGlobal>

#include "app/allocation_policy.h"
#include "app/lifecycle.h"

namespace pelmora {
namespace {

QtMessageHandler g_toolkitHandler = nullptr;

void handleToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The toolkit only warns when a thread cannot start, and whoever waits for that thread
    // then waits for ever: at start-up the accessibility bridge waits for the bus thread.
    if (text.startsWith(QLatin1String("QThread::start: Thread creation error")))
        RaiseThreadNotStarted();
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, text);
}

} // namespace

void ApplyProcessSettings()
{
    // A growing text would otherwise be copied at every step; see the function.
    UseMappedLargeAllocations();
    // Memory running out is the fatal error box wherever it happens, never a crash on a null
    // pointer in code that does not look.
    MakeAllocationFailuresFatal();
    // The program writes only to standard error, and only to say why it ends: a reader that
    // went away must not end it by a signal instead of its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    g_toolkitHandler = qInstallMessageHandler(handleToolkitMessage);
}

} // namespace pelmora
