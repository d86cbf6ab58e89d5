#include <QProcess>
#include <QTest>

namespace pelmora {

class LifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void startsRunsAndEndsInOrder();
};

void LifecycleTest::startsRunsAndEndsInOrder()
{
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lifecycle_probe"), {});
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
                 QStringLiteral("start routine returned 0"),
                 QStringLiteral("after exit: table 0, separator 0 bytes"),
             }));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::LifecycleTest)
#include "lifecycle_test.moc"
