// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QTest>
#include <QThread>

#include "app/display_check.h"
#include "tests/support/process_status.h"

namespace pelmora {
namespace {

std::mutex g_mutex;
QStringList g_passedOn;

void recordPassedOn(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const std::lock_guard lock(g_mutex);
    g_passedOn << text;
}

// As the program's own handler does with a thread that could not start: says what came and
// ends the process at once, before anyone can wait for the thread.
void endAtFirstMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    (void)!write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
    std::_Exit(7);
}

// What a child process wrote on standard error and how it ended; `status` -1 where it could
// not be started.
struct ChildRun
{
    QByteArray written;
    int status = -1;
};

// Runs `body` in a process of its own, forked, with standard error into a pipe; `body` ends
// that process itself.
template<class Body>
ChildRun runInChild(Body body)
{
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        body();
        std::_Exit(99); // the body should not return
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; child > 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.written.append(buffer, n);
    close(pipeEnds[0]);
    if (child < 0 || waitpid(child, &run.status, 0) != child)
        run.status = -1;
    return run;
}

} // namespace

class DisplayCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void messagesFromManyThreadsArePassedOnOnceEach();
    void messageNamesWhatIsMissing_data();
    void messageNamesWhatIsMissing();
    void givingUpShortOfAddressSpaceIsMemory_data();
    void givingUpShortOfAddressSpaceIsMemory();
    void threadNotStartedIsPassedOnAtOnce();
};

// Qt logs from its own threads while the application object is being made; every message
// is held back and then passed on, none lost, none twice.
void DisplayCheckTest::messagesFromManyThreadsArePassedOnOnceEach()
{
    constexpr int kThreads = 8;
    constexpr int kMessagesEach = 20000;
    g_passedOn.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordPassedOn);
    {
        const DisplayCheck check;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kMessagesEach; ++i)
                    qWarning("thread %d message %d", t, i);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QVERIFY(g_passedOn.isEmpty()); // held back while the check lives
    }
    qInstallMessageHandler(previous);

    QCOMPARE(g_passedOn.size(), kThreads * kMessagesEach);
    g_passedOn.sort();
    QCOMPARE(g_passedOn.removeDuplicates(), 0);
    QVERIFY(g_passedOn.contains(QStringLiteral("thread 7 message 19999")));
}

void DisplayCheckTest::messageNamesWhatIsMissing_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("named"); // what the message must say
    QTest::addColumn<QString>("notNamed"); // and must not

    QTest::newRow("no Wayland plugin")
        << "Could not find the Qt platform plugin \"wayland\" in \"\""
        << "install the package qt6-wayland"
        << "point WAYLAND_DISPLAY";
    QTest::newRow("no X11 plugin") << "Could not find the Qt platform plugin \"xcb\" in \"\""
                                   << "install the package libqt6gui6"
                                   << "point WAYLAND_DISPLAY";
    QTest::newRow("no X server") << "could not connect to display :99"
                                 << "point WAYLAND_DISPLAY or DISPLAY at a running Wayland "
                                    "compositor or X server"
                                 << "install";
    QTest::newRow("no compositor") << "Failed to create wl_display (No such file or directory)"
                                   << "point WAYLAND_DISPLAY"
                                   << "install";
}

void DisplayCheckTest::messageNamesWhatIsMissing()
{
    QFETCH(QString, cause);
    QFETCH(QString, named);
    QFETCH(QString, notNamed);

    const QString message = NoDisplayMessage(cause);
    QVERIFY(message.startsWith(QStringLiteral("pelmora: no usable display (") + cause + u')'));
    QVERIFY2(message.contains(named), qPrintable(message));
    QVERIFY2(!message.contains(notNamed), qPrintable(message));
    QVERIFY(!message.contains(u'\n'));
}

void DisplayCheckTest::givingUpShortOfAddressSpaceIsMemory_data()
{
    QTest::addColumn<long>("headroomMib"); // 0: no limit
    QTest::addColumn<QString>("expected");

    QTest::newRow("a display that cannot be reached")
        << 0L << "pelmora: no usable display (could not connect to display :99)";
    // As the toolkit reports a platform plugin whose libraries could not be mapped.
    QTest::newRow("address space too short for the plugin")
        << 16L << "运行时出错!\r\n\r\n错误信息：分配内存失败!\r\n";
}

// Run in a process of its own, which the toolkit's giving up ends; what it wrote to standard
// error is the verdict.
void DisplayCheckTest::givingUpShortOfAddressSpaceIsMemory()
{
    QFETCH(long, headroomMib);
    QFETCH(QString, expected);

    const ChildRun run = runInChild([headroomMib] {
        if (headroomMib > 0)
            testing::LimitAddressSpace(headroomMib);
        const DisplayCheck check;
        qFatal("could not connect to display :99");
    });
    QVERIFY(run.status != -1);
    QVERIFY2(QString::fromUtf8(run.written).startsWith(expected), run.written.constData());
    QVERIFY(WIFEXITED(run.status));
    QCOMPARE(WEXITSTATUS(run.status), 255); // -1
}

// A thread that cannot start, short of address space for its stack, while the check lives: the
// toolkit's own warning reaches the handler before QThread::start returns, since whoever waits
// for that thread waits right after it, and would wait for ever for a held message. Other
// messages stay held. Run in a process of its own, limited and then ended by the handler.
void DisplayCheckTest::threadNotStartedIsPassedOnAtOnce()
{
    const ChildRun run = runInChild([] {
        qInstallMessageHandler(endAtFirstMessage);
        const DisplayCheck check;
        qWarning("held back while the check lives");
        // Less address space left than the thread's stack takes; a stack larger than any that
        // earlier threads left behind for reuse.
        if (!testing::LimitAddressSpace(2))
            std::_Exit(3);
        QThread thread;
        thread.setStackSize(64U << 20);
        thread.start();
        std::_Exit(thread.isRunning() ? 4 : 0); // only where the warning was held
    });
    QVERIFY(run.status != -1);
    QVERIFY(WIFEXITED(run.status));
    QCOMPARE(WEXITSTATUS(run.status), 7);
    QVERIFY2(run.written.startsWith("QThread::start: Thread creation error"),
             run.written.constData());
    QVERIFY(!run.written.contains("held back"));
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::DisplayCheckTest)
#include "display_check_test.moc"
