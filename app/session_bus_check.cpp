// SPDX-License-Identifier: MIT
#include "app/session_bus_check.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDBusConnection>

namespace pelmora {
namespace {

using Clock = std::chrono::steady_clock;

// How long a session bus may take to start answering before it counts as absent: a bus daemon
// answers within milliseconds, even on a busy machine.
constexpr std::chrono::milliseconds kBusAnswerLimit {2000};

// A socket address of a bus: the path, with a leading zero byte for an abstract one.
struct BusSocket
{
    std::string path;
};

// The value of `key` in a D-Bus address entry "transport:key=value,...", its escapes undone.
std::optional<std::string> addressValue(std::string_view entry, std::string_view key)
{
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = entry.substr(colon + 1);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || pair.substr(0, equals) != key)
            continue;
        std::string value;
        const std::string_view escaped = pair.substr(equals + 1);
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '%' && i + 2 < escaped.size()) {
                value += static_cast<char>(
                    std::strtol(std::string(escaped.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            } else {
                value += escaped[i];
            }
        }
        return value;
    }
    return std::nullopt;
}

// The local socket of the bus that the toolkit would connect to first, if it is one.
std::optional<BusSocket> sessionBusSocket()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return std::nullopt;
        return BusSocket {std::string(runtime) + "/bus"};
    }
    std::string_view entry(address);
    entry = entry.substr(0, entry.find(';'));
    if (!entry.starts_with("unix:"))
        return std::nullopt;
    if (auto path = addressValue(entry, "path"))
        return BusSocket {*path};
    if (auto name = addressValue(entry, "abstract"))
        return BusSocket {std::string(1, '\0') + *name};
    return std::nullopt;
}

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    pollfd poller {fd, events, 0};
    for (;;) {
        const int ready = ::poll(&poller, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// The bus's answer to the first line of authentication, within the deadline.
bool answersAuthentication(int fd, Clock::time_point deadline)
{
    char request[64];
    const int length = std::snprintf(request, sizeof request, "%cAUTH EXTERNAL ", '\0');
    std::string line(request, static_cast<std::size_t>(length));
    char digits[24];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(::geteuid()));
    for (const char* digit = digits; *digit; ++digit) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*digit));
        line += hex;
    }
    line += "\r\n";
    if (!waitFor(fd, POLLOUT, deadline) ||
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return true; // refused outright: the toolkit learns that at once too
    if (!waitFor(fd, POLLIN, deadline))
        return false;
    return true;
}

} // namespace

bool SessionBusAnswers(std::chrono::milliseconds limit)
{
    const std::optional<BusSocket> bus = sessionBusSocket();
    if (!bus || bus->path.empty() || bus->path.size() >= sizeof(sockaddr_un::sun_path))
        return true;
    const Clock::time_point deadline = Clock::now() + limit;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bus->path.data(), bus->path.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + bus->path.size() +
                                             (bus->path.front() == '\0' ? 0 : 1));
    bool answers = true;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0)
        answers = answersAuthentication(fd, deadline);
    else if (errno == EAGAIN || errno == EINPROGRESS)
        answers = false; // a backlog that nobody takes from
    ::close(fd);
    return answers;
}

void TreatSilentSessionBusAsAbsent()
{
    if (SessionBusAnswers(kBusAnswerLimit))
        return;
    std::fputs("pelmora: the session bus does not answer; running without assistive "
               "technology\n",
               stderr);
    // The toolkit connects to the session bus once and keeps that connection, failed or not:
    // connected to nothing now, it never waits for the silent bus later. The address is put
    // back for whatever the program starts.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
    (void)QDBusConnection::sessionBus();
    if (hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace pelmora
