// SPDX-License-Identifier: MIT
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/widgets/label_box.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"
#include "ui/window/window_texts.h"

namespace pelmora {

// The texts a restart hands from one process to the next: read from a window, written as bytes,
// read back and put into a new window.
class WindowTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void textsSurviveTheRoundTrip_data();
    void textsSurviveTheRoundTrip();
    void malformedBytesGiveNothing_data();
    void malformedBytesGiveNothing();
};

void WindowTextsTest::initTestCase()
{
    // Keeps the application running when windows close, like the separator tests do.
    testing::IgnoreOffscreenPlatformLimits();
    QApplication::setQuitOnLastWindowClosed(false);
}

void WindowTextsTest::cleanup()
{
    // Separator is a global that the round trip sets, so it is reset to keep later rows starting
    // from the default.
    Separator = GbkText();
}

void WindowTextsTest::textsSurviveTheRoundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<QString>("label");

    const QString none = QStringLiteral("无");
    // With no separator, the restored label reads 无.
    QTest::newRow("all empty") << QString() << QString() << QString() << false << none;
    QTest::newRow("lines, hanzi and a no-break space")
        << QStringLiteral("你好\n世界\u00a0Pelmora\n") << QStringLiteral("-ni-hao-shi-jie")
        << QStringLiteral("-") << false << QStringLiteral("-");
    // Characters outside GBK come back as themselves.
    QTest::newRow("outside GBK") << QStringLiteral("\U00020087😀\u0e01") << QString()
                                 << QStringLiteral("\u0e01") << false << QStringLiteral("\u0e01");
    // Large texts with no line break, on both sides of the round trip.
    QTest::newRow("one unbroken run of 200,000 letters")
        << QString(200000, u'a') << QString(100000, u'b') << QStringLiteral(", ") << false
        << QStringLiteral(", ");
    // What the open editor holds is the separator it would become.
    QTest::newRow("separator being typed") << QStringLiteral("汉字") << QString()
                                           << QStringLiteral("、") << true << QStringLiteral("、");
    QTest::newRow("separator emptied in the editor")
        << QStringLiteral("汉字") << QString() << QString() << true << none;
}

void WindowTextsTest::textsSurviveTheRoundTrip()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, separator);
    QFETCH(bool, editorOpen);
    QFETCH(QString, label);

    // Optional so that the parse result outlives the first window, which is destroyed before the
    // second one is built.
    std::optional<WindowTexts> texts;
    {
        MainWindow window;
        window.编辑框1->setPlainText(input);
        window.编辑框2->setPlainText(output);
        if (editorOpen) {
            // The stored Separator differs from the editor's text, so the round trip must take
            // what the editor holds.
            Separator = ToGbkText(QStringLiteral("old"));
            // Showing the window first lets the editor's show() make it visible, as an open editor
            // would be.
            window.show();
            window.编辑框3->show();
            window.编辑框3->setText(separator);
        } else {
            Separator = ToGbkText(separator);
        }
        // Read, serialise to bytes, then parse: the whole path the texts take from one process to
        // the next.
        texts = ParseWindowTexts(SerializeWindowTexts(ReadWindowTexts(window)));
    }
    QVERIFY(texts);
    // Reset so that the restored Separator can only come from the parsed texts.
    Separator = GbkText();

    MainWindow window;
    RestoreWindowTexts(window, *texts);
    // As held, no-break spaces included.
    QCOMPARE(FromGbkText(GetText(window.编辑框1)), input);
    QCOMPARE(FromGbkText(GetText(window.编辑框2)), output);
    QCOMPARE(FromGbkText(Separator), separator);
    QCOMPARE(window.标签2->caption(), label);
    // Restoring never reopens the editor, even when it was open when the texts were read.
    QVERIFY(window.编辑框3->isHidden());
    QVERIFY(!window.标签2->isHidden());
}

void WindowTextsTest::malformedBytesGiveNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A well-formed serialisation of three texts, which the rows below cut short or extend.
    const std::string whole = SerializeWindowTexts(
        {ToGbkText(QStringLiteral("你好")), ToGbkText(QStringLiteral("ni")), GbkText()});
    // Passing the size keeps any zero bytes inside the std::string when copying it into the
    // QByteArray.
    const auto bytes = [](const std::string& text) {
        return QByteArray(text.data(), qsizetype(text.size()));
    };
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("cut inside a length") << bytes(whole.substr(0, 3));
    QTest::newRow("cut inside a text") << bytes(whole.substr(0, 10));
    QTest::newRow("the last text missing") << bytes(whole.substr(0, whole.size() - 8));
    // One extra byte after a complete record is refused as well.
    QTest::newRow("a byte too many") << bytes(whole + 'x');
    QTest::newRow("a length beyond the bytes") << QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
}

void WindowTextsTest::malformedBytesGiveNothing()
{
    QFETCH(QByteArray, bytes);
    // Every malformed input must give an empty optional rather than partial texts.
    QVERIFY(!ParseWindowTexts(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

} // namespace pelmora

QTEST_MAIN(pelmora::WindowTextsTest)
#include "window_texts_test.moc"
