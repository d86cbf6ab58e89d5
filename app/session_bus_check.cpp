// SPDX-License-Identifier: MIT
#include "app/session_bus_check.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <QDBusConnection>
#include <QLoggingCategory>
#include <QtGlobal>

#include "ui/desktop/child_environment.h"

namespace pelmora {
namespace {

// The program's own messages: "pelmora: ..." in the toolkit's default format, on standard
// error, and silenced as any category is (QT_LOGGING_RULES="pelmora.warning=false").
Q_LOGGING_CATEGORY(lcProgram, "pelmora", QtWarningMsg)

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a session bus may take to get through the start of a connection before it counts as
// absent: a bus daemon answers within milliseconds, even on a busy machine.
constexpr std::chrono::milliseconds kBusAnswerLimit = 2s;

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// An address that both D-Bus libraries give up on at once: not a socket.
constexpr char kNoBus[] = "unix:path=/dev/null";

// One entry of a D-Bus address, "transport:key=value,...", its values unescaped.
struct AddressEntry
{
    std::string transport;
    std::vector<std::pair<std::string, std::string>> values;

    [[nodiscard]] std::optional<std::string> value(std::string_view key) const
    {
        for (const auto& [name, text] : values) {
            if (name == key)
                return text;
        }
        return std::nullopt;
    }
};

std::string unescape(std::string_view escaped)
{
    std::string value;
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

std::vector<AddressEntry> parseAddress(std::string_view address)
{
    std::vector<AddressEntry> entries;
    while (!address.empty()) {
        const std::size_t semicolon = address.find(';');
        const std::string_view text = address.substr(0, semicolon);
        address = semicolon == std::string_view::npos ? std::string_view()
                                                      : address.substr(semicolon + 1);
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            continue; // the libraries pass over an entry without a transport
        AddressEntry entry {std::string(text.substr(0, colon)), {}};
        std::string_view rest = text.substr(colon + 1);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view pair = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t equals = pair.find('=');
            if (equals != std::string_view::npos)
                entry.values.emplace_back(std::string(pair.substr(0, equals)),
                                          unescape(pair.substr(equals + 1)));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The session bus's address as the D-Bus libraries find it.
std::vector<AddressEntry> sessionBusAddress()
{
    const char* address = std::getenv(kAddressVariable);
    if (address && *address)
        return parseAddress(address);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {}; // autolaunch, which starts a program: the libraries' own business
    return {AddressEntry {"unix", {{"path", std::string(runtime) + "/bus"}}}};
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(Descriptor)

    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

// What came of one step of talking to the bus.
enum class Step {
    Done,
    Unreachable, // no connection: the libraries try the next address
    Closed, // refused, ended or garbled once connected: the libraries give up at once too
    TimedOut,
};

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Step waitFor(int fd, short events, Clock::time_point deadline)
{
    pollfd poller {fd, events, 0};
    for (;;) {
        const int ready = ::poll(&poller, 1, remainingMs(deadline));
        if (ready > 0)
            return Step::Done;
        if (ready == 0)
            return Step::TimedOut;
        if (errno != EINTR)
            return Step::Closed;
    }
}

// Connects a non-blocking socket to `address`, within the deadline.
Step connectWithin(int fd, const sockaddr* address, socklen_t size, Clock::time_point deadline)
{
    if (::connect(fd, address, size) == 0)
        return Step::Done;
    if (errno == EAGAIN)
        return Step::TimedOut; // a local listener's backlog that nobody takes from
    if (errno != EINPROGRESS)
        return Step::Unreachable;
    const Step ready = waitFor(fd, POLLOUT, deadline);
    if (ready != Step::Done)
        return ready == Step::Closed ? Step::Unreachable : ready;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return Step::Unreachable;
    return Step::Done;
}

void appendUint32(std::string& out, std::uint32_t value)
{
    // Little-endian, as the message's first byte says.
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void padTo(std::string& out, std::size_t alignment)
{
    while (out.size() % alignment != 0)
        out += '\0';
}

// A call to the bus itself, without arguments.
std::string busCall(std::uint32_t serial, std::string_view member)
{
    std::string message = {'l', 1, 0, 1}; // little-endian, a method call, no flags, version 1
    appendUint32(message, 0); // no body
    appendUint32(message, serial);
    appendUint32(message, 0); // the length of the header fields, filled in below
    const auto field = [&message](char code, char type, std::string_view value) {
        padTo(message, 8);
        message += {code, 1, type, 0};
        appendUint32(message, static_cast<std::uint32_t>(value.size()));
        message += value;
        message += '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', member);
    field(6, 's', "org.freedesktop.DBus");
    std::string length;
    appendUint32(length, static_cast<std::uint32_t>(message.size() - 16));
    message.replace(12, 4, length);
    padTo(message, 8);
    return message;
}

// Talks to a connected bus as a D-Bus client starts a connection.
class Handshake
{
public:
    Handshake(int fd, Clock::time_point deadline)
        : m_fd(fd)
        , m_deadline(deadline)
    { }

    Step send(std::string_view data)
    {
        while (!data.empty()) {
            if (const Step ready = waitFor(m_fd, POLLOUT, m_deadline); ready != Step::Done)
                return ready;
            const ssize_t sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (sent <= 0)
                return Step::Closed;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return Step::Done;
    }

    // One line of the authentication, without its CR LF.
    Step readLine(std::string& line)
    {
        for (;;) {
            if (const std::size_t end = m_received.find("\r\n"); end != std::string::npos) {
                line = m_received.substr(0, end);
                m_received.erase(0, end + 2);
                return Step::Done;
            }
            if (m_received.size() > kMaxLine)
                return Step::Closed;
            if (const Step more = receive(); more != Step::Done)
                return more;
        }
    }

    // Reads messages until `count` replies have come, whatever else the bus sends between.
    Step readReplies(int count)
    {
        while (count > 0) {
            if (m_received.size() >= 16) {
                const auto number = [this](std::size_t offset) {
                    std::uint32_t value = 0;
                    for (std::size_t i = 0; i < 4; ++i) {
                        const auto byte = static_cast<unsigned char>(m_received[offset + i]);
                        const std::size_t shift = m_received[0] == 'B' ? 3 - i : i;
                        value |= std::uint32_t(byte) << (8 * shift);
                    }
                    return std::uint64_t(value);
                };
                const std::uint64_t header = (16 + number(12) + 7) / 8 * 8;
                const std::uint64_t total = header + number(4);
                if (total > kMaxMessage)
                    return Step::Closed;
                if (m_received.size() >= total) {
                    const char type = m_received[1];
                    if (type == 2 || type == 3) // a method's return or error
                        --count;
                    m_received.erase(0, static_cast<std::size_t>(total));
                    continue;
                }
            }
            if (const Step more = receive(); more != Step::Done)
                return more;
        }
        return Step::Done;
    }

private:
    static constexpr std::size_t kMaxLine = 16 * 1024;
    static constexpr std::uint64_t kMaxMessage = 128 * 1024 * 1024;

    Step receive()
    {
        if (const Step ready = waitFor(m_fd, POLLIN, m_deadline); ready != Step::Done)
            return ready;
        char buffer[4096];
        const ssize_t received = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (received < 0 && (errno == EINTR || errno == EAGAIN))
            return Step::Done;
        if (received <= 0)
            return Step::Closed;
        m_received.append(buffer, static_cast<std::size_t>(received));
        return Step::Done;
    }

    int m_fd;
    Clock::time_point m_deadline;
    std::string m_received;
};

// The start of a connection, as a client makes it, on a socket that has just connected.
Step startConnection(int fd, bool local, const std::string& nonce, Clock::time_point deadline)
{
    Handshake bus(fd, deadline);
    std::string hexUid;
    for (const char digit : std::to_string(::geteuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        hexUid += hex;
    }
    std::string line;
    Step step = bus.send(nonce + std::string(1, '\0') + "AUTH EXTERNAL " + hexUid + "\r\n");
    if (step == Step::Done)
        step = bus.readLine(line);
    if (step != Step::Done)
        return step;
    if (!line.starts_with("OK "))
        return Step::Closed; // the libraries go on with other mechanisms, or give up
    if (local) {
        step = bus.send("NEGOTIATE_UNIX_FD\r\n");
        if (step == Step::Done)
            step = bus.readLine(line);
        if (step != Step::Done)
            return step;
    }
    step = bus.send("BEGIN\r\n" + busCall(1, "Hello") + busCall(2, "GetId"));
    return step == Step::Done ? bus.readReplies(2) : step;
}

// Connects to a local socket; the path has a leading zero byte for an abstract name.
Step tryLocal(const std::string& path, Clock::time_point deadline)
{
    sockaddr_un address {};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return Step::Unreachable;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return Step::Unreachable;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const bool abstract = path.front() == '\0';
    const auto size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 0 : 1));
    const Step connected =
        connectWithin(socket.get(), reinterpret_cast<const sockaddr*>(&address), size, deadline);
    return connected == Step::Done ? startConnection(socket.get(), true, {}, deadline) : connected;
}

Step tryTcp(const AddressEntry& entry, Clock::time_point deadline)
{
    std::string nonce;
    if (entry.transport == "nonce-tcp") {
        const std::optional<std::string> file = entry.value("noncefile");
        const Descriptor nonceFile(file ? ::open(file->c_str(), O_RDONLY | O_CLOEXEC) : -1);
        char bytes[16];
        if (nonceFile.get() < 0 || ::read(nonceFile.get(), bytes, sizeof bytes) != sizeof bytes)
            return Step::Unreachable;
        nonce.assign(bytes, sizeof bytes);
    }
    const std::string host = entry.value("host").value_or("localhost");
    const std::optional<std::string> port = entry.value("port");
    const std::optional<std::string> family = entry.value("family");
    addrinfo hints {};
    hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!port || ::getaddrinfo(host.c_str(), port->c_str(), &hints, &found) != 0)
        return Step::Unreachable;
    Step step = Step::Unreachable;
    for (const addrinfo* candidate = found; candidate && step == Step::Unreachable;
         candidate = candidate->ai_next) {
        const Descriptor socket(::socket(candidate->ai_family,
                                         candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                         candidate->ai_protocol));
        if (socket.get() < 0)
            continue;
        step = connectWithin(socket.get(), candidate->ai_addr, candidate->ai_addrlen, deadline);
        if (step == Step::Done)
            step = startConnection(socket.get(), false, nonce, deadline);
    }
    ::freeaddrinfo(found);
    return step;
}

} // namespace

bool SessionBusIsSilent(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (const AddressEntry& entry : sessionBusAddress()) {
        std::optional<Step> step;
        if (entry.transport == "unix") {
            if (const auto path = entry.value("path"))
                step = tryLocal(*path, deadline);
            else if (const auto name = entry.value("abstract"))
                step = tryLocal(std::string(1, '\0') + *name, deadline);
            else
                continue; // dir=, tmpdir=, runtime=: only for listening
        } else if (entry.transport == "tcp" || entry.transport == "nonce-tcp") {
            step = tryTcp(entry, deadline);
        } else if (entry.transport == "unixexec" || entry.transport == "autolaunch") {
            return false;
        } else {
            continue; // a transport that the libraries do not know here
        }
        // A client that has reached a bus stays with it, whatever it answers.
        if (step == Step::TimedOut)
            return true;
        if (step != Step::Unreachable)
            return false;
    }
    return false;
}

void TreatSilentSessionBusAsAbsent()
{
    if (!SessionBusIsSilent(kBusAnswerLimit))
        return;
    qCWarning(lcProgram, "the session bus does not answer; running without assistive technology");
    SetForThisProcessOnly(kAddressVariable, kNoBus);
}

void ConnectToSessionBus()
{
    (void)QDBusConnection::sessionBus();
}

} // namespace pelmora
