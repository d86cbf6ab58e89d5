// SPDX-License-Identifier: MIT
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/window/clipboard_copy.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {

// The two copy buttons and the clipboard of the offscreen platform.
class ClipboardCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyButtons_data();
    void copyButtons();
    void copyOfTheOutputIsTheLastConversion();
    void textOutsideGbkIsCopiedIntact();

private:
    std::unique_ptr<MainWindow> m_window;
};

void ClipboardCopyTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
    QApplication::setQuitOnLastWindowClosed(false);
}

void ClipboardCopyTest::init()
{
    // Separator is shared by all tests. Resetting it keeps a value set by one test from reaching
    // the next.
    Separator = GbkText();
    m_window = std::make_unique<MainWindow>();
    m_window->showAndActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The clipboard holds other text before each test, so every copy has to replace it visibly.
    // Copying an empty box must clear it.
    QApplication::clipboard()->setText(QStringLiteral("held before"));
}

void ClipboardCopyTest::cleanup()
{
    m_window.reset();
}

void ClipboardCopyTest::copyButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("selectPart");

    // Each copy button is paired with the box it copies: 按钮2 copies 编辑框2 and 按钮3 copies 编辑框1.
    for (const auto& [button, box] :
         {std::pair("按钮2", "编辑框2"), std::pair("按钮3", "编辑框1")}) {
        // Adds a row named after the button and the case, with the button's and the box's names
        // already filled in.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s, %s", button, what)
                << QString::fromUtf8(button) << QString::fromUtf8(box);
        };
        row("empty box") << QString() << false;
        row("one line") << QStringLiteral("nihao") << false;
        row("several lines, no break added") << QStringLiteral("第一行\n第二行\n\n末行") << false;
        row("a selection is ignored") << QStringLiteral("中文，好\nabc") << true;
        row("text outside GBK") << QStringLiteral("a😀𠀀\uE78D한€") << false;
    }
}

void ClipboardCopyTest::copyButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, content);
    QFETCH(bool, selectPart);

    auto* edit = m_window->findChild<QPlainTextEdit*>(box);
    // The other box is filled too, so a copy of the wrong box would show on the clipboard.
    auto* other = edit == m_window->编辑框1 ? m_window->编辑框2 : m_window->编辑框1;
    edit->setPlainText(content);
    other->setPlainText(QStringLiteral("the other box"));
    if (selectPart) {
        QTextCursor cursor = edit->textCursor();
        // Selects characters 1 to 3. The button must still copy the whole box and not the
        // selection.
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }

    QTest::mouseClick(m_window->findChild<QPushButton*>(button), Qt::LeftButton);

    // The whole box, exactly; an empty box empties the clipboard of what it held.
    QCOMPARE(QApplication::clipboard()->text(), content);
    // Nothing in the window changes.
    QCOMPARE(edit->toPlainText(), content);
    QCOMPARE(other->toPlainText(), QStringLiteral("the other box"));
}

void ClipboardCopyTest::copyOfTheOutputIsTheLastConversion()
{
    m_window->编辑框1->setPlainText(QStringLiteral("中文，好"));
    QTest::mouseClick(m_window->按钮1, Qt::LeftButton);
    QTest::mouseClick(m_window->按钮2, Qt::LeftButton);
    // With an empty separator, only the hanzi give readings; the full-width comma gives nothing.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("zhongwenhao"));
}

void ClipboardCopyTest::textOutsideGbkIsCopiedIntact()
{
    // An emoji, a rare hanzi and private-use characters, none of which a plain GBK round trip is
    // shown to keep.
    const QString text = QStringLiteral("表情😀，罕用字𠀀，私用\uE000\uE816");
    // CopyTextToClipboard reports success with true.
    QVERIFY(CopyTextToClipboard(ToGbkText(text)));
    QCOMPARE(QApplication::clipboard()->text(), text);
}

} // namespace pelmora

QTEST_MAIN(pelmora::ClipboardCopyTest)
#include "clipboard_copy_test.moc"
