// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/process_settings.h"
#include "app/session_bus_check.h"
#include "ui/desktop/child_environment.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;

// How long the tests let a bus take; the slow bus answers well within it.
constexpr auto kLimit = 1000ms;

// What a stand-in bus does with the one client it takes.
enum class Behaviour {
    Answers, // as a bus daemon: authentication, descriptor passing, both calls
    AnswersSlowly, // the same, each step after 100 ms
    Silent, // takes the connection and says nothing
    StallsAfterAuthentication, // OK to AUTH, then nothing
    StallsAfterBegin, // the whole authentication, then no reply to any call
    StallsAfterHello, // the reply to Hello, then nothing
    RejectsAuthentication, // REJECTED, as a bus that wants another mechanism
};

enum class Transport { Path, Abstract, Tcp };

// A reply of the bus to call `serial`: a method return without a body.
std::string methodReturn(unsigned char serial)
{
    return std::string {
        'l', 2, 1, 1, 0, 0, 0, 0, 100, 0, 0, 0, 8, 0, 0, 0, 5, 1, 'u', 0, static_cast<char>(serial),
        0,   0, 0};
}

class FakeBus
{
public:
    FakeBus(Behaviour behaviour, Transport transport, const QTemporaryDir& folder)
        : m_behaviour(behaviour)
        , m_stop(::eventfd(0, EFD_CLOEXEC))
    {
        if (transport == Transport::Tcp) {
            m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof address;
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size);
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
            m_address = "tcp:host=127.0.0.1,port=" + std::to_string(ntohs(address.sin_port)) +
                ",family=ipv4";
        } else {
            m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const std::string path = folder.filePath(QStringLiteral("bus")).toStdString();
            socklen_t size = 0;
            if (transport == Transport::Path) {
                path.copy(address.sun_path, sizeof address.sun_path - 1);
                size = sizeof address;
                m_address = "unix:path=" + path;
            } else {
                // An abstract name: a leading zero byte, then the name, without an ending.
                const std::string name = "pelmora-test-bus-" + std::to_string(::getpid());
                name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
                size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
                m_address = "unix:abstract=" + name;
            }
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size);
        }
        ::listen(m_listener, 4);
        m_thread = std::thread([this] { serve(); });
    }

    ~FakeBus()
    {
        const std::uint64_t one = 1;
        (void)!::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_listener);
        ::close(m_stop);
    }

    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    // Waits for `fd` to be readable; false once the test is over.
    bool waitToRead(int fd)
    {
        pollfd pollers[] = {{fd, POLLIN, 0}, {m_stop, POLLIN, 0}};
        ::poll(pollers, 2, -1);
        return !(pollers[1].revents & POLLIN);
    }

    void holdUntilStopped()
    {
        pollfd poller {m_stop, POLLIN, 0};
        ::poll(&poller, 1, -1);
    }

    void say(int fd, const std::string& text)
    {
        if (m_behaviour == Behaviour::AnswersSlowly)
            std::this_thread::sleep_for(100ms);
        (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }

    void serve()
    {
        if (m_behaviour == Behaviour::Silent && m_address.starts_with("tcp:")) {
            holdUntilStopped(); // the kernel takes the connection; nobody reads it
            return;
        }
        if (!waitToRead(m_listener))
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_behaviour != Behaviour::Silent)
            converse(client);
        holdUntilStopped();
        ::close(client);
    }

    void converse(int client)
    {
        std::string received;
        for (;;) {
            const std::size_t end = received.find("\r\n");
            if (end == std::string::npos) {
                char buffer[512];
                if (!waitToRead(client))
                    return;
                const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
                if (count <= 0)
                    return;
                received.append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            const std::string line = received.substr(0, end);
            received.erase(0, end + 2);
            if (line.find("AUTH") != std::string::npos) {
                if (m_behaviour == Behaviour::RejectsAuthentication) {
                    say(client, "REJECTED DBUS_COOKIE_SHA1\r\n");
                    return;
                }
                say(client, "OK 0123456789abcdef0123456789abcdef\r\n");
                if (m_behaviour == Behaviour::StallsAfterAuthentication)
                    return;
            } else if (line == "NEGOTIATE_UNIX_FD") {
                say(client, "AGREE_UNIX_FD\r\n");
            } else if (line == "BEGIN") {
                break;
            }
        }
        if (m_behaviour == Behaviour::StallsAfterBegin)
            return;
        say(client, methodReturn(1));
        if (m_behaviour == Behaviour::StallsAfterHello)
            return;
        say(client, methodReturn(2));
    }

    const Behaviour m_behaviour;
    const int m_stop;
    int m_listener = -1;
    std::string m_address;
    std::thread m_thread;
};

} // namespace

class StartEnvironmentTest : public QObject
{
    Q_OBJECT

private slots:
    void silentSessionBus_data();
    void silentSessionBus();
    void sessionBusFromTheRuntimeFolder();
    void waylandFrameWait_data();
    void waylandFrameWait();
};

void StartEnvironmentTest::silentSessionBus_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<Transport>("transport");
    // The address given: BUS stands for the stand-in's own, NOWHERE for a socket that does not
    // exist.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("silent");

    using enum Behaviour;
    using enum Transport;
    const QString bus = QStringLiteral("BUS");
    QTest::newRow("a bus at a path that answers") << Answers << Path << bus << false;
    QTest::newRow("a silent bus at a path") << Silent << Path << bus << true;
    QTest::newRow("an abstract bus that answers") << Answers << Abstract << bus << false;
    QTest::newRow("a silent abstract bus") << Silent << Abstract << bus << true;
    QTest::newRow("a slow bus that answers") << AnswersSlowly << Path << bus << false;
    QTest::newRow("nothing listening") << Answers << Path << "unix:path=NOWHERE" << false;
    QTest::newRow("a bus that wants another mechanism")
        << RejectsAuthentication << Path << bus << false;
    QTest::newRow("silent after OK") << StallsAfterAuthentication << Path << bus << true;
    QTest::newRow("silent after BEGIN") << StallsAfterBegin << Path << bus << true;
    QTest::newRow("silent after the reply to Hello") << StallsAfterHello << Path << bus << true;
    QTest::newRow("tcp that answers") << Answers << Tcp << bus << false;
    QTest::newRow("tcp, a listener that never answers") << Silent << Tcp << bus << true;
    QTest::newRow("tcp, silent after BEGIN") << StallsAfterBegin << Tcp << bus << true;
    QTest::newRow("nothing at the first address, a silent bus at the second")
        << Silent << Path << "unix:path=NOWHERE;BUS" << true;
    QTest::newRow("nothing at the first address, a bus that answers at the second")
        << Answers << Path << "unix:path=NOWHERE;BUS" << false;
    QTest::newRow("an address only for listening first, then a silent bus")
        << Silent << Abstract << "unix:tmpdir=/tmp;BUS" << true;
}

void StartEnvironmentTest::silentSessionBus()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(Transport, transport);
    QFETCH(QString, address);
    QFETCH(bool, silent);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const FakeBus bus(behaviour, transport, folder);
    address.replace(QStringLiteral("BUS"), QString::fromStdString(bus.address()));
    address.replace(QStringLiteral("NOWHERE"), folder.filePath(QStringLiteral("nothing")));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QCOMPARE(SessionBusIsSilent(kLimit), silent);
}

// Without an address the bus is the one in the runtime folder, as for the D-Bus libraries.
void StartEnvironmentTest::sessionBusFromTheRuntimeFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    QCOMPARE(SessionBusIsSilent(kLimit), false);
    const FakeBus bus(Behaviour::Silent, Transport::Path, folder);
    QCOMPARE(SessionBusIsSilent(kLimit), true);
}

void StartEnvironmentTest::waylandFrameWait_data()
{
    QTest::addColumn<QByteArray>("user"); // the user's value; empty for none
    QTest::addColumn<QByteArray>("here"); // what the toolkit then reads in this process

    // The user's own first: the program's value, once set, stays for the process.
    QTest::newRow("the user's own value") << QByteArray("250") << QByteArray("250");
    QTest::newRow("none") << QByteArray() << QByteArray("1000");
}

void StartEnvironmentTest::waylandFrameWait()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, here);
    constexpr char kVariable[] = "QT_WAYLAND_FRAME_CALLBACK_TIMEOUT";
    if (user.isEmpty())
        qunsetenv(kVariable);
    else
        qputenv(kVariable, user);

    UseLongerWaylandFrameWait();

    QCOMPARE(qgetenv(kVariable), here);
    // A started program sees what the user gave.
    const std::optional<std::string> children = ValueForChildren(kVariable);
    QCOMPARE(children.has_value(), !user.isEmpty());
    if (children)
        QCOMPARE(QByteArray::fromStdString(*children), user);
    // And so does a program started with the whole environment (the program itself, started
    // anew): the variable once, with the user's value, or not at all.
    const std::string prefix = std::string(kVariable) + '=';
    QList<QByteArray> entries;
    for (const std::string& entry : EnvironmentForChildren()) {
        if (entry.starts_with(prefix))
            entries.append(QByteArray::fromStdString(entry.substr(prefix.size())));
    }
    QCOMPARE(entries, user.isEmpty() ? QList<QByteArray>() : QList<QByteArray> {user});
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::StartEnvironmentTest)
#include "start_environment_test.moc"
