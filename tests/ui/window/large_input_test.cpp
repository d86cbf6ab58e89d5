// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/text.h"
#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/control_text.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {

// Ten megabytes pasted and converted: nothing of the input or the result may go missing.
class LargeInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tenMegabytePasteConvertsWhole();
};

void LargeInputTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
    QApplication::setQuitOnLastWindowClosed(false);
}

void LargeInputTest::tenMegabytePasteConvertsWhole()
{
    // ASCII and hanzi from the first lines of the table, which keep the scan short; every
    // thousandth line also holds full-width punctuation and a character outside GBK, which
    // match no line and so cost a scan of the whole table each.
    QString pasted;
    QString expected;
    qsizetype gbkBytes = 0;
    for (int line = 0; gbkBytes < 10 * 1024 * 1024; ++line) {
        const bool rare = line % 1000 == 0;
        const QString text = rare ? QStringLiteral("line %1: 啊阿，埃😀\n").arg(line)
                                  : QStringLiteral("line %1: 啊阿 a 埃\n").arg(line);
        pasted += text;
        expected += QStringLiteral("-a-a-ai");
        // A hanzi or the comma is one UTF-16 unit and two bytes; the emoji two and four.
        gbkBytes += text.size() + (rare ? 6 : 3);
    }
    pasted += QStringLiteral("末尾齄");
    expected += QStringLiteral("-mo-wei-zha");

    Separator = GbkText("-");
    MainWindow window;
    window.showAndActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(window.编辑框1, QKeySequence::Paste);
    QVERIFY(TextLength(GetText(window.编辑框1)) >= 10 * 1024 * 1024);

    QTest::mouseClick(window.按钮1, Qt::LeftButton);

    QCOMPARE(window.编辑框1->toPlainText(), pasted);
    QCOMPARE(window.编辑框2->toPlainText(), expected);
    Separator = GbkText();
}

} // namespace pelmora

QTEST_MAIN(pelmora::LargeInputTest)
#include "large_input_test.moc"
