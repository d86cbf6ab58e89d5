// SPDX-License-Identifier: MIT
#include "app/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <utility>

#include "app/lifecycle.h"
#include "ui/boundary/handler_boundary.h"

namespace pelmora {
namespace {

// Whether the process has less address space left than loading a platform plugin and its
// libraries takes: their mappings then fail, and the toolkit reports the plugin it found as
// one it could not load. Address space only, never touched: the test costs no memory.
bool addressSpaceIsShort()
{
    constexpr std::size_t kPluginBytes = std::size_t {64} << 20;
    void* block = mmap(nullptr, kPluginBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return true;
    munmap(block, kPluginBytes);
    return false;
}

} // namespace

QString NoDisplayMessage(const QString& cause)
{
    // Debian's packages of Qt's platform plugins.
    static constexpr std::pair<const char*, const char*> kPluginPackages[] = {
        {"wayland", "qt6-wayland"},
        {"xcb", "libqt6gui6"},
    };
    QString message = QStringLiteral("pelmora: no usable display (%1); ").arg(cause.simplified());
    for (const auto& [plugin, package] : kPluginPackages) {
        const QString missing =
            QStringLiteral("Could not find the Qt platform plugin \"%1").arg(QLatin1String(plugin));
        if (cause.contains(missing)) {
            return message +
                QStringLiteral("the Qt platform plugin \"%1\" is not installed: install the "
                               "package %2")
                    .arg(QLatin1String(plugin), QLatin1String(package));
        }
    }
    return message +
        QStringLiteral("run it on a desktop, or point WAYLAND_DISPLAY or DISPLAY at a running "
                       "Wayland compositor or X server");
}

DisplayCheck::DisplayCheck()
{
    const std::lock_guard lock(s_mutex);
    s_holding = true;
    s_previous = qInstallMessageHandler(handleMessage);
}

DisplayCheck::~DisplayCheck()
{
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(s_mutex);
        qInstallMessageHandler(s_previous);
        s_holding = false;
        held.swap(s_held);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

void DisplayCheck::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text)
{
    std::unique_lock lock(s_mutex);
    // Passed on as it would have been without the check: a message taken by another thread
    // just before the check ended, and the warning that a thread could not start. That thread
    // is waited for at once, often by the very thread that tried (the platform plugin's desktop
    // services ask the session bus while the application object is being made, and wait for
    // the bus thread): held back until the check ends, the warning would never reach the
    // handler that turns the wait into the fatal error.
    if (!s_holding || IsThreadNotStartedMessage(text)) {
        const QtMessageHandler previous = s_previous;
        lock.unlock();
        if (previous)
            previous(type, context, text);
        else
            qt_message_output(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        s_held.push_back({type, QByteArray(context.category), text});
        return;
    }
    // Memory, not the display, where the plugin could not be mapped.
    if (addressSpaceIsShort()) {
        lock.unlock();
        RaiseOutOfMemoryInHandler();
    }
    // The platform plugin says why it could not start ("could not connect to display :5")
    // before the toolkit's general complaint.
    QString cause = text.section(u'\n', 0, 0);
    for (const HeldMessage& message : s_held) {
        if (message.category.startsWith("qt.qpa")) {
            cause = message.text;
            break;
        }
    }
    const QByteArray line = NoDisplayMessage(cause).toLocal8Bit() + '\n';
    std::fputs(line.constData(), stderr);
    std::_Exit(-1);
}

} // namespace pelmora
