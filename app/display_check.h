// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace pelmora {

// Watches the toolkit start up. Without a usable display the toolkit would abort the process
// with several lines about platform plugins; while a DisplayCheck lives, that ends the process
// instead with one line on standard error that names the cause, and exit code -1. Where the
// process is short of address space, as under a limit too tight for the plugin's libraries,
// the cause is memory, and it ends with the fatal run-time error for memory that ran out.
//
// Messages the toolkit logs meanwhile are held back and passed on when the check ends, so a
// start-up that works logs what it always did. The warning that a thread could not start is
// the exception, passed on at once: whoever waits for that thread waits for ever, and the
// handler that turns it into the fatal error must see it before the wait begins. The toolkit
// logs from threads of its own too (its D-Bus and font threads start early), so messages may
// arrive from any thread at once; one that arrives after the check has ended is passed on at
// once. Only one DisplayCheck may live at a time.
// The line that DisplayCheck writes when the toolkit gives up, for the platform plugin's own
// message `cause`. Where the cause is a platform plugin that is not installed ("wayland" with
// QT_QPA_PLATFORM=wayland on a machine without Qt's Wayland plugin), the line names the package
// that brings it; otherwise it tells where a display is looked for.
[[nodiscard]] QString NoDisplayMessage(const QString& cause);

class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    Q_DISABLE_COPY_MOVE(DisplayCheck)

private:
    struct HeldMessage
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void handleMessage(QtMsgType type, const QMessageLogContext& context,
                              const QString& text);

    static inline std::mutex s_mutex;
    static inline std::vector<HeldMessage> s_held;
    static inline bool s_holding = false;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace pelmora
