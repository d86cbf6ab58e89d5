// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace pelmora {

class LifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void startsRunsAndEndsInOrder_data();
    void startsRunsAndEndsInOrder();
    void runningOutOfMemoryIsTheFatalErrorBox_data();
    void runningOutOfMemoryIsTheFatalErrorBox();
    void threadLimitAtStartUpIsNotBlamedOnMemory();
};

void LifecycleTest::startsRunsAndEndsInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("noGlib"); // the user's QT_NO_GLIB; empty for none

    // The program takes no command line, Qt's own options included: each of these would
    // change what the probe reports, or keep it from starting at all.
    QTest::newRow("no arguments") << QStringList() << QString();
    QTest::newRow("-reverse") << QStringList {"-reverse"} << QString();
    QTest::newRow("-stylesheet") << QStringList {"-stylesheet", "STYLE_SHEET"} << QString();
    QTest::newRow("-style") << QStringList {"-style", "windows"} << QString();
    QTest::newRow("-platform") << QStringList {"-platform", "xcb:display=:65000"} << QString();
    QTest::newRow("a file name") << QStringList {"notes.txt"} << QString();
    // Qt's loop without GLib's main context would never run GLib's child watch: the program
    // keeps GLib's loop for itself, and the programs it starts get the user's value.
    QTest::newRow("QT_NO_GLIB=1") << QStringList() << QStringLiteral("1");
}

void LifecycleTest::startsRunsAndEndsInOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, noGlib);

    QTemporaryFile styleSheet;
    QVERIFY(styleSheet.open());
    styleSheet.write("* { color: red; }");
    styleSheet.close();
    arguments.replaceInStrings(QStringLiteral("STYLE_SHEET"), styleSheet.fileName());

    QProcess probe;
    // The wait the program sets for its window where the user has set none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"));
    environment.remove(QStringLiteral("QT_NO_GLIB"));
    if (!noGlib.isEmpty())
        environment.insert(QStringLiteral("QT_NO_GLIB"), noGlib);
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lifecycle_probe"),
                arguments);
    QVERIFY(probe.waitForFinished(60000));
    QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator has no threshold for mappings, and says nothing of them.
    lines.replaceInStrings(QStringLiteral("allocator: large blocks on the heap"),
                           QStringLiteral("allocator: large blocks mapped"));
#endif

    QCOMPARE(
        lines,
        QStringList({
            QStringLiteral("window being created: table 0"),
            QStringLiteral("window shown: table 6763, Wayland frame wait 1000"),
            QStringLiteral("running: visible 1, focus 编辑框1, table 6763"),
            QStringLiteral("program: Pelmora 1.0.0.0, desktop entry io.github.pelmora.Pelmora"),
            QStringLiteral("icon: 16x16 32x32 48x48 128x128"),
            QStringLiteral("toolkit: 1 argument, left to right, style sheet '', style "
                           "fusion"),
            QStringLiteral("signals: SIGPIPE ignored"),
            QStringLiteral("started program exiting with 3: failed"),
            QStringLiteral("environment: Wayland frame wait unset"),
            QStringLiteral("environment: QT_NO_GLIB ") +
                (noGlib.isEmpty() ? QStringLiteral("unset") : noGlib),
            QStringLiteral("allocator: large blocks mapped"),
            QStringLiteral("start routine returned 0"),
            QStringLiteral("after exit: table 0, separator 0 bytes"),
        }));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

void LifecycleTest::runningOutOfMemoryIsTheFatalErrorBox_data()
{
    QTest::addColumn<QString>("where");

    // Each ran into a null pointer inside the toolkit, or ended by a signal, before.
    QTest::newRow("pasting 10 MB") << "paste";
    QTest::newRow("转换 of 60,000 啊 with a separator of 1,000 啊, repainted under the box")
        << "layout";
    QTest::newRow("a thread that cannot start") << "thread";
}

void LifecycleTest::runningOutOfMemoryIsTheFatalErrorBox()
{
    QFETCH(QString, where);
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer takes far more address space than any limit the probe could set");
#endif

    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lifecycle_probe"),
                {QStringLiteral("out-of-memory"), where});
    QVERIFY(probe.waitForFinished(60000));
    QStringList lines;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        lines << QString::fromUtf8(QByteArray::fromPercentEncoding(line));

    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 255); // -1
    // The box's text, as one line: the number of bytes asked for depends on where it ran out.
    const QStringList box = lines.filter(QStringLiteral("box: "));
    QCOMPARE(box.size(), 1);
    QVERIFY2(box.front().startsWith(QStringLiteral("box: 错误: 运行时出错!\n\n错误信息：分配")),
             qPrintable(box.front()));
    QVERIFY2(box.front().endsWith(QStringLiteral("内存失败!\n")), qPrintable(box.front()));
    QVERIFY(!lines.contains(QStringLiteral("no error")));
    QVERIFY(lines.filter(QStringLiteral("after exit")).isEmpty());
    // Under the box the main window runs nothing (a text cursor's blink laying out a huge line
    // again, a repaint), which could only run out of memory once more and end the box early.
    const QStringList windowEvents = lines.filter(QStringLiteral("main window event"));
    QVERIFY2(windowEvents.isEmpty(), qPrintable(windowEvents.join(u'\n')));
}

// A limit on processes, not memory, keeps the toolkit's threads from starting: the error is
// the window that could not be created. Its box cannot be started either, so the text is on
// standard error.
void LifecycleTest::threadLimitAtStartUpIsNotBlamedOnMemory()
{
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    QVERIFY2(!prlimit.isEmpty(), "prlimit (util-linux) is needed");
    QStringList command {prlimit, QStringLiteral("--nproc=1"),
                         QCoreApplication::applicationDirPath() +
                             QStringLiteral("/lifecycle_probe")};
    // The superuser is not held to the limit: the probe runs as nobody, from a copy in a folder
    // that nobody may enter (a build folder under /root is closed to it).
    QTemporaryDir folder;
    if (geteuid() == 0) {
        QVERIFY(folder.isValid());
        const QString copy = folder.path() + QStringLiteral("/lifecycle_probe");
        QVERIFY(QFile::copy(command.last(), copy));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
            QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(folder.path(), open));
        QVERIFY(QFile::setPermissions(copy, open));
        command.last() = copy;
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        QVERIFY2(!setpriv.isEmpty(), "setpriv (util-linux) is needed");
        command = QStringList {setpriv, QStringLiteral("--reuid=65534"),
                               QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")} +
            command;
    }

    QProcess probe;
    probe.start(command.takeFirst(), command);
    QVERIFY(probe.waitForFinished(60000));
    const QString errors = QString::fromUtf8(probe.readAllStandardError());

    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 255); // -1
    QVERIFY2(errors.contains(QStringLiteral("运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n")),
             qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("内存")), qPrintable(errors));
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::LifecycleTest)
#include "lifecycle_test.moc"
