// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace pelmora {

class LifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void startsRunsAndEndsInOrder_data();
    void startsRunsAndEndsInOrder();
};

void LifecycleTest::startsRunsAndEndsInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");

    // The program takes no command line, Qt's own options included: each of these would
    // change what the probe reports, or keep it from starting at all.
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("-reverse") << QStringList {"-reverse"};
    QTest::newRow("-stylesheet") << QStringList {"-stylesheet", "STYLE_SHEET"};
    QTest::newRow("-style") << QStringList {"-style", "windows"};
    QTest::newRow("-platform") << QStringList {"-platform", "xcb:display=:65000"};
    QTest::newRow("a file name") << QStringList {"notes.txt"};
}

void LifecycleTest::startsRunsAndEndsInOrder()
{
    QFETCH(QStringList, arguments);

    QTemporaryFile styleSheet;
    QVERIFY(styleSheet.open());
    styleSheet.write("* { color: red; }");
    styleSheet.close();
    arguments.replaceInStrings(QStringLiteral("STYLE_SHEET"), styleSheet.fileName());

    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lifecycle_probe"),
                arguments);
    QVERIFY(probe.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

    QCOMPARE(lines,
             QStringList({
                 QStringLiteral("window being created: table 0"),
                 QStringLiteral("window shown: table 6763"),
                 QStringLiteral("running: visible 1, focus 编辑框1, table 6763"),
                 QStringLiteral("program: Pelmora 1.0.0.0, desktop entry example.pelmora.Pelmora"),
                 QStringLiteral("icon: 16x16 32x32 48x48 128x128"),
                 QStringLiteral("toolkit: 1 argument, left to right, style sheet '', style "
                                "fusion"),
                 QStringLiteral("start routine returned 0"),
                 QStringLiteral("after exit: table 0, separator 0 bytes"),
             }));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::LifecycleTest)
#include "lifecycle_test.moc"
