// SPDX-License-Identifier: MIT
#include <mutex>
#include <thread>
#include <vector>

#include <QTest>

#include "app/display_check.h"

namespace pelmora {
namespace {

std::mutex g_mutex;
QStringList g_passedOn;

void recordPassedOn(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const std::lock_guard lock(g_mutex);
    g_passedOn << text;
}

} // namespace

class DisplayCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void messagesFromManyThreadsArePassedOnOnceEach();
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

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::DisplayCheckTest)
#include "display_check_test.moc"
