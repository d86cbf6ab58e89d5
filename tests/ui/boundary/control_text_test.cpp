// SPDX-License-Identifier: MIT
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/gbk_boundary.h"

namespace pelmora {

// Checks how GetText and SetText move GBK bytes in and out of Qt's plain-text and line edit boxes.
class ControlTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editBoxGivesWhatItHolds_data();
    void editBoxGivesWhatItHolds();
    void settingReplacesTheWholeContent_data();
    void settingReplacesTheWholeContent();
    void lineBoxIsSetWithTheCaretAtTheStart();
};

void ControlTextTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
}

void ControlTextTest::editBoxGivesWhatItHolds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("gbk");

    QTest::newRow("hanzi and letters") << "你好 ni" << QByteArray("\xc4\xe3\xba\xc3 ni");
    // A typed line break comes out as a single LF byte, never CR LF.
    QTest::newRow("line breaks as LF") << "你\n好\n" << QByteArray("\xc4\xe3\n\xba\xc3\n");
    // This row and the next expect the no-break space and the line separator to come out as their
    // own characters. They must not become a plain space or a line break.
    QTest::newRow("a no-break space stays one") << "a\u00a0b"
                                                << QByteArray("a\x81\x30\x84\x32"
                                                              "b"); // GB18030 for U+00A0
    QTest::newRow("a line separator stays one") << "a\u2028b"
                                                << QByteArray("a\x81\x36\xa6\x35"
                                                              "b"); // GB18030 for U+2028
    // An empty box gives no bytes; QByteArray() turns into "" through toStdString for the
    // comparison.
    QTest::newRow("empty") << "" << QByteArray();
}

void ControlTextTest::editBoxGivesWhatItHolds()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, gbk);

    QPlainTextEdit box;
    box.insertPlainText(typed);
    QCOMPARE(GetText(&box).bytes(), gbk.toStdString());
}

void ControlTextTest::settingReplacesTheWholeContent_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QString>("shown");

    QTest::newRow("hanzi") << QByteArray("\xc4\xe3\xba\xc3") << "你好";
    // The reverse direction folds CR LF into one line break, so the box shows "a\nb".
    QTest::newRow("CR LF gives one line break") << QByteArray("a\r\nb") << "a\nb";
    // Four-byte GB18030 sequences are decoded too, so characters outside GBK still display.
    QTest::newRow("outside GBK") << QByteArray("\x94\x39\xfc\x36") << "😀"; // GB18030
    QTest::newRow("empty") << QByteArray() << "";
}

void ControlTextTest::settingReplacesTheWholeContent()
{
    QFETCH(QByteArray, gbk);
    QFETCH(QString, shown);
    const GbkText text(gbk.toStdString());

    QPlainTextEdit box;
    // Starting with two lines and the caret at the end lets the test see that SetText replaces all
    // of it. It also shows the caret being moved back to position 0.
    box.setPlainText(QStringLiteral("old\nlines"));
    box.moveCursor(QTextCursor::End);
    SetText(&box, text);
    QCOMPARE(box.toPlainText(), shown);
    QCOMPARE(box.textCursor().position(), 0);
    QVERIFY(!box.textCursor().hasSelection());
}

void ControlTextTest::lineBoxIsSetWithTheCaretAtTheStart()
{
    QLineEdit line(QStringLiteral("old"));
    // Selecting everything first lets the test check that SetText leaves no selection behind.
    line.selectAll();
    SetText(&line, GbkText("-\xce\xde")); // -无
    QCOMPARE(line.text(), QStringLiteral("-无"));
    QCOMPARE(line.cursorPosition(), 0);
    QVERIFY(!line.hasSelectedText());
    // Reading back gives the same bytes that were set.
    QCOMPARE(GetText(&line).bytes(), "-\xce\xde");
    // An empty GbkText clears the box.
    SetText(&line, GbkText());
    QVERIFY(line.text().isEmpty());
    QVERIFY(GetText(&line).empty());
}

} // namespace pelmora

QTEST_MAIN(pelmora::ControlTextTest)
#include "control_text_test.moc"
