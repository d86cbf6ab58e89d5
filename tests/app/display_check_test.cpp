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
    void messageNamesWhatIsMissing_data();
    void messageNamesWhatIsMissing();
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

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::DisplayCheckTest)
#include "display_check_test.moc"
