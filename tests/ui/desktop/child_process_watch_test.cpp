// SPDX-License-Identifier: MIT
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "ui/desktop/child_process_watch.h"

extern char** environ;

namespace pelmora {
namespace {

using namespace std::chrono_literals;

pid_t startShell(const char* script)
{
    const char* const arguments[] = {"sh", "-c", script, nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments),
                      environ) != 0)
        return -1;
    return pid;
}

bool isGone(pid_t pid)
{
    return ::kill(pid, 0) == -1 && errno == ESRCH; // a zombie still answers
}

// Watches the child and waits for the one outcome, which must not come from inside the
// constructor.
std::optional<ChildOutcome> watch(pid_t pid, std::chrono::milliseconds limit)
{
    ChildProcessWatch watch(pid, limit);
    QSignalSpy outcomes(&watch, &ChildProcessWatch::finished);
    if (!outcomes.isEmpty() || !outcomes.wait(10000))
        return std::nullopt;
    QTest::qWait(50);
    if (outcomes.size() != 1)
        return std::nullopt;
    return outcomes.at(0).at(0).value<ChildOutcome>();
}

} // namespace

class ChildProcessWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomeFollowsHowTheChildEnds_data();
    void outcomeFollowsHowTheChildEnds();
    void childStillRunningIsReapedWhenItEnds_data();
    void childStillRunningIsReapedWhenItEnds();
    void processNotOursCountsAsSucceeded();
    void childOfAWatchDestroyedEarlyIsReapedWhenItEnds();
};

void ChildProcessWatchTest::outcomeFollowsHowTheChildEnds_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<std::chrono::milliseconds>("limit");
    QTest::addColumn<ChildOutcome>("outcome");

    QTest::newRow("exit status 0") << QByteArray("sleep 0.1") << 5000ms << ChildOutcome::Succeeded;
    QTest::newRow("exit status 3")
        << QByteArray("sleep 0.1; exit 3") << 5000ms << ChildOutcome::Failed;
    QTest::newRow("killed") << QByteArray("sleep 0.1; kill -TERM $$") << 5000ms
                            << ChildOutcome::Failed;
    QTest::newRow("ended before the watch")
        << QByteArray("exit 5") << 5000ms << ChildOutcome::Failed;
    // Ended before a watch whose time is up at once: its status counts, not the time.
    QTest::newRow("ended before a watch of no time")
        << QByteArray("exit 5") << 0ms << ChildOutcome::Failed;
}

void ChildProcessWatchTest::outcomeFollowsHowTheChildEnds()
{
    QFETCH(QByteArray, script);
    QFETCH(std::chrono::milliseconds, limit);
    QFETCH(ChildOutcome, outcome);

    const pid_t pid = startShell(script.constData());
    QVERIFY(pid > 0);
    if (script == "exit 5")
        QTest::qWait(200);
    QCOMPARE(watch(pid, limit), outcome);
    QVERIFY(isGone(pid));
}

void ChildProcessWatchTest::childStillRunningIsReapedWhenItEnds_data()
{
    QTest::addColumn<std::chrono::milliseconds>("limit");
    QTest::newRow("a while") << 300ms;
    QTest::newRow("no time") << 0ms;
}

// The child is not killed at the watch's end, and is reaped once it ends later.
void ChildProcessWatchTest::childStillRunningIsReapedWhenItEnds()
{
    QFETCH(std::chrono::milliseconds, limit);

    const pid_t pid = startShell("exec sleep 30");
    QVERIFY(pid > 0);
    QCOMPARE(watch(pid, limit), ChildOutcome::StillRunning);
    QCOMPARE(::kill(pid, 0), 0);

    QCOMPARE(::kill(pid, SIGKILL), 0);
    QVERIFY(QTest::qWaitFor([&] { return isGone(pid); }, 5000));
}

void ChildProcessWatchTest::processNotOursCountsAsSucceeded()
{
    QCOMPARE(watch(::getppid(), 100ms), ChildOutcome::Succeeded);
}

// The window closes while a started browser is watched: the browser goes on, and is no zombie
// once it ends.
void ChildProcessWatchTest::childOfAWatchDestroyedEarlyIsReapedWhenItEnds()
{
    const pid_t pid = startShell("exec sleep 30");
    QVERIFY(pid > 0);
    {
        ChildProcessWatch watch(pid, 5s);
        QTest::qWait(50);
    }
    QCOMPARE(::kill(pid, 0), 0);

    QCOMPARE(::kill(pid, SIGKILL), 0);
    QVERIFY(QTest::qWaitFor([&] { return isGone(pid); }, 5000));
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::ChildProcessWatchTest)
#include "child_process_watch_test.moc"
