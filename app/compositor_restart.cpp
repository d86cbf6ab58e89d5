// SPDX-License-Identifier: MIT
#include "app/compositor_restart.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QThread>

#include "ui/desktop/child_environment.h"
#include "ui/window/main_window.h"
#include "ui/window/window_texts.h"

namespace pelmora {
namespace {

using Clock = std::chrono::steady_clock;

// A restart that comes this soon after the window was kept counts as quick: the keys of one
// burst reach the compositor within a second or so, and those still queued can end the next
// start too. A compositor that ends every start is left to end the program after this many
// quick restarts in a row, so that it cannot keep the program starting for ever.
constexpr auto kQuickRestart = std::chrono::seconds(3);
constexpr int kMostQuickRestarts = 10;

std::atomic<MainWindow*> g_window {nullptr};
Clock::time_point g_keptSince;
// The quick restarts in a row that led to this process.
int g_quickRestarts = 0;
// Whether a broken connection ends the program, which the toolkit can be asked to mend itself.
bool g_waitsForBrokenConnection = true;
// The texts as of the window's last change of state, for a restart that the window's thread
// does not take over in time.
std::atomic<int> g_lastTexts {-1};
std::atomic<bool> g_handedOver {false};
// The user's environment, as the programs this one starts get it, made while the window is
// kept: the restart itself changes nothing in the process before it replaces it.
std::vector<std::string> g_environment;
std::vector<char*> g_environmentPointers;

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// A memory file with the texts, read from its start; -1 where it could not be made. Closed on
// every exec but the restart's (see restartWith).
int storeTexts(const WindowTexts& texts)
{
    const int fd = ::memfd_create("pelmora-texts", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!writeAll(fd, SerializeWindowTexts(texts)) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Replaces this process by the program started anew with the texts in `fd`; returns only where
// that failed.
void restartWith(int fd)
{
    char number[16] = {};
    std::to_chars(number, number + sizeof number - 1, fd);
    char quick[16] = {};
    const int quickRestarts = Clock::now() - g_keptSince < kQuickRestart ? g_quickRestarts + 1 : 0;
    std::to_chars(quick, quick + sizeof quick - 1, quickRestarts);
    static char program[] = "/proc/self/exe";
    static char argument[kRestartArgument.size() + 1] = {};
    kRestartArgument.copy(argument, kRestartArgument.size());
    char* arguments[] = {program, argument, number, quick, nullptr};
    if (::fcntl(fd, F_SETFD, 0) == 0)
        ::execve(program, arguments, g_environmentPointers.data());
}

void restartFromWindowThread()
{
    MainWindow* window = g_window.load();
    if (!window)
        return;
    const int fd = storeTexts(ReadWindowTexts(*window));
    if (fd >= 0)
        restartWith(fd);
}

bool parseNumber(std::string_view text, int& number)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && number >= 0;
}

// Whether the toolkit is about to end the process for the compositor's end of the connection.
// A compositor that ends it for a protocol error can close it before the error is read, and
// the toolkit then says the connection broke, as for a compositor that ended; started anew,
// the program finds no display there and says so. Where the user asked the toolkit to connect
// again after a compositor's end (QT_WAYLAND_RECONNECT), it does so itself after that line.
bool endsTheConnection(const QString& message)
{
    if (message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")))
        return true;
    return g_waitsForBrokenConnection &&
        message.startsWith(QLatin1String("The Wayland connection broke"));
}

void makeUserEnvironment()
{
    g_environment = EnvironmentForChildren();
    for (std::string& variable : g_environment)
        g_environmentPointers.push_back(variable.data());
    g_environmentPointers.push_back(nullptr);
}

// Keeps the texts at each change of the window's state: the compositor's maximise and
// fullscreen keys are what lead to its errors.
class StateWatch : public QObject
{
public:
    explicit StateWatch(MainWindow* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }
    ~StateWatch() override
    {
        const int fd = g_lastTexts.exchange(-1);
        if (fd >= 0)
            ::close(fd);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            const int fd = g_lastTexts.exchange(
                storeTexts(ReadWindowTexts(*static_cast<MainWindow*>(watched))));
            if (fd >= 0)
                ::close(fd);
        }
        return false;
    }
};

} // namespace

void KeepTextsAcrossCompositorErrors(MainWindow& window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    makeUserEnvironment();
    g_waitsForBrokenConnection = !qEnvironmentVariableIsSet("QT_WAYLAND_RECONNECT");
    new StateWatch(&window);
    QObject::connect(&window, &QObject::destroyed, [] { g_window = nullptr; });
    g_keptSince = Clock::now();
    g_window = &window;
}

void RestartOnCompositorError(const QString& message)
{
    if (!g_window.load() || !endsTheConnection(message))
        return;
    if (g_quickRestarts >= kMostQuickRestarts && Clock::now() - g_keptSince < kQuickRestart)
        return;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        restartFromWindowThread();
        return;
    }
    if (!g_handedOver.exchange(true)) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &restartFromWindowThread,
                                  Qt::QueuedConnection);
    }
    // The window's thread replaces the whole process, this thread with it, once it gets there.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int fd = g_lastTexts.load();
    if (fd >= 0)
        restartWith(fd);
}

std::optional<WindowTexts> TextsFromRestart(int argc, char** argv)
{
    if (argc != 4 || argv[1] != kRestartArgument)
        return std::nullopt;
    int fd = -1;
    if (!parseNumber(argv[2], fd) || fd < 3 || !parseNumber(argv[3], g_quickRestarts))
        return std::nullopt;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::string bytes;
    struct stat status
    { };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.resize(std::size_t(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return ParseWindowTexts(bytes);
}

} // namespace pelmora
