// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QTest>

namespace pelmora {

// Memory running out inside any handler of the window ends the program with the fatal error
// box and exit code -1, not through std::terminate.
class HandlerBoundaryTest : public QObject
{
    Q_OBJECT

private slots:
    void outOfMemoryInAHandlerIsTheFatalError_data();
    void outOfMemoryInAHandlerIsTheFatalError();
};

void HandlerBoundaryTest::outOfMemoryInAHandlerIsTheFatalError_data()
{
    QTest::addColumn<QString>("scenario");

    QTest::newRow("转换, setting the output box") << "convert";
    QTest::newRow("↓复制, taking the clipboard") << "copy-output";
    QTest::newRow("↑复制, taking the clipboard") << "copy-input";
    QTest::newRow("opening the separator editor") << "open-editor";
    QTest::newRow("closing the separator editor") << "close-editor";
    QTest::newRow("opening the author's page") << "open-link";
}

void HandlerBoundaryTest::outOfMemoryInAHandlerIsTheFatalError()
{
    QFETCH(QString, scenario);

    // The probe runs as its own executable beside this test and takes the scenario as its only
    // argument, so the fatal exit ends the probe and not the test runner.
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/handler_boundary_probe"),
                {scenario});
    QVERIFY(probe.waitForFinished(60000));
    // Empty parts are skipped, so the final line break leaves no empty entry and exactly two lines
    // are expected.
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

    // The text is percent-encoded from UTF-8, so its own line breaks stay inside the single text
    // line the probe prints.
    QCOMPARE(lines,
             QStringList(
                 {QStringLiteral("title: 错误"),
                  QStringLiteral("text: ") +
                      QString::fromLatin1(QStringLiteral("运行时出错!\n\n错误信息：分配内存失败!\n")
                                              .toUtf8()
                                              .toPercentEncoding())}));
    // NormalExit rules out a crash by signal, and the exit code seen is -1 taken as an unsigned
    // byte.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 255); // -1, where std::terminate would give a signal
}

} // namespace pelmora

QTEST_MAIN(pelmora::HandlerBoundaryTest)
#include "handler_boundary_test.moc"
