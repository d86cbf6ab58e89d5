// SPDX-License-Identifier: MIT
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include "core/fatal_error.h"
#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/fatal_error_box.h"

namespace pelmora {
namespace {

// 数组成员引用下标超出定义范围 and 载入启动窗口失败 in GBK.
const QByteArray kIndexMessage =
    QByteArray::fromHex("cafdd7e9b3c9d4b1d2fdd3c3cfc2b1eab3acb3f6b6a8d2e5b7b6cea7");
const QByteArray kWindowMessage = QByteArray::fromHex("d4d8c8ebc6f4b6afb4b0bfdacaa7b0dc");

} // namespace

// Checks the fatal error box in two ways: built directly from formatted text, and raised for real
// in a separate probe process.
class FatalErrorBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void box_data();
    void box();
    void raisingAnErrorShowsTheBoxAndEndsWithoutTheExitRoutine_data();
    void raisingAnErrorShowsTheBoxAndEndsWithoutTheExitRoutine();
};

void FatalErrorBoxTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
}

void FatalErrorBoxTest::box_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("text");

    // Together the rows show the text's shape. The code line appears only for a non-zero code,
    // since the code 0 row lacks it. The message line appears only for a non-empty message.
    QTest::newRow("code and message")
        << 1 << kIndexMessage
        << "运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n";
    QTest::newRow("message only") << 0 << kWindowMessage
                                  << "运行时出错!\n\n错误信息：载入启动窗口失败\n";
    QTest::newRow("code only") << 4 << QByteArray() << "运行时出错!\n\n错误代码：4\n\n";
}

void FatalErrorBoxTest::box()
{
    QFETCH(int, code);
    QFETCH(QByteArray, message);
    QFETCH(QString, text);

    // FormatFatalErrorText returns how many bytes it wrote into the 512-byte buffer. The box is
    // built from exactly that many.
    char boxText[512];
    const std::size_t size = FormatFatalErrorText(
        code, std::string_view(message.constData(), message.size()), boxText, sizeof boxText);
    const std::unique_ptr<QMessageBox> box = CreateFatalErrorBox(std::string_view(boxText, size));

    QCOMPARE(box->windowTitle(), QStringLiteral("错误"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box has no parent widget, so it is owned by no window.
    QVERIFY(!box->parentWidget());
}

void FatalErrorBoxTest::raisingAnErrorShowsTheBoxAndEndsWithoutTheExitRoutine_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("index above the count")
        << 1 << kIndexMessage
        << "运行时出错!\n\n错误代码：1\n\n错误信息：数组成员引用下标超出定义范围\n";
    QTest::newRow("window not created")
        << 0 << kWindowMessage << "运行时出错!\n\n错误信息：载入启动窗口失败\n";
}

void FatalErrorBoxTest::raisingAnErrorShowsTheBoxAndEndsWithoutTheExitRoutine()
{
    QFETCH(int, code);
    QFETCH(QByteArray, message);
    QFETCH(QString, text);

    // The probe runs in its own process because raising the error ends that process. Code and
    // message go as decimal and hex, so the GBK bytes survive the command line.
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fatal_error_probe"),
                {QString::number(code), QString::fromLatin1(message.toHex())});
    // The test fails if the probe has not finished within 60000 ms.
    QVERIFY(probe.waitForFinished(60000));
    // SkipEmptyParts drops the empty piece left after the final newline.
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // Only the low eight bits of an exit status are reported, so a -1 exit reads as 255.
    QCOMPARE(probe.exitCode(), 255); // -1
    // Exactly five lines are expected. A sixth, "exit routine ran", would mean the atexit handler
    // ran. The text is compared percent-encoded, as the probe prints it, so its own newlines
    // cannot split the output into extra lines.
    QCOMPARE(lines,
             QStringList(
                 {QStringLiteral("title: 错误"),
                  QStringLiteral("text: ") + QString::fromLatin1(text.toUtf8().toPercentEncoding()),
                  QStringLiteral("icon: %1").arg(QMessageBox::Critical),
                  QStringLiteral("buttons: %1").arg(int(QMessageBox::Ok)),
                  QStringLiteral("owner: none")}));
}

} // namespace pelmora

QTEST_MAIN(pelmora::FatalErrorBoxTest)
#include "fatal_error_box_test.moc"
