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
std::optional<ChildOutcome> watch(pid_t pid, std::chrono::milliseconds limit,
                                  ChildEndSignal signal = ChildEndSignal::ProcessDescriptor)
{
    ChildProcessWatch watch(pid, limit, signal);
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
    QTest::addColumn<ChildEndSignal>("signal");
    QTest::addColumn<ChildOutcome>("outcome");

    for (const ChildEndSignal signal :
         {ChildEndSignal::ProcessDescriptor, ChildEndSignal::Polling}) {
        const char* const how =
            signal == ChildEndSignal::ProcessDescriptor ? "process descriptor" : "polling";
        QTest::addRow("exit status 0, %s", how)
            << QByteArray("sleep 0.1") << signal << ChildOutcome::Succeeded;
        QTest::addRow("exit status 3, %s", how)
            << QByteArray("sleep 0.1; exit 3") << signal << ChildOutcome::Failed;
        QTest::addRow("killed, %s", how)
            << QByteArray("sleep 0.1; kill -TERM $$") << signal << ChildOutcome::Failed;
        QTest::addRow("ended before the watch, %s", how)
            << QByteArray("exit 5") << signal << ChildOutcome::Failed;
    }
}

void ChildProcessWatchTest::outcomeFollowsHowTheChildEnds()
{
    QFETCH(QByteArray, script);
    QFETCH(ChildEndSignal, signal);
    QFETCH(ChildOutcome, outcome);

    const pid_t pid = startShell(script.constData());
    QVERIFY(pid > 0);
    if (script == "exit 5")
        QTest::qWait(200);
    QCOMPARE(watch(pid, 5s, signal), outcome);
    QVERIFY(isGone(pid));
}

void ChildProcessWatchTest::childStillRunningIsReapedWhenItEnds_data()
{
    QTest::addColumn<ChildEndSignal>("signal");
    QTest::newRow("process descriptor") << ChildEndSignal::ProcessDescriptor;
    QTest::newRow("polling") << ChildEndSignal::Polling;
}

// The child is not killed at the watch's end, and is reaped once it ends later.
void ChildProcessWatchTest::childStillRunningIsReapedWhenItEnds()
{
    QFETCH(ChildEndSignal, signal);

    const pid_t pid = startShell("exec sleep 30");
    QVERIFY(pid > 0);
    QCOMPARE(watch(pid, 300ms, signal), ChildOutcome::StillRunning);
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
