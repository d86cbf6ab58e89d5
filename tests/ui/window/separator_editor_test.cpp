// SPDX-License-Identifier: MIT
#include <memory>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/widgets/label_box.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {

// The separator as the user sets it: through the label, the editor and the keys, with the
// window on the offscreen platform.
class SeparatorEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void userActions_data();
    void userActions();
    void editorStaysOpen_data();
    void editorStaysOpen();
    void opening_data();
    void opening();
    void openingPreloadsTheSeparatorWithTheCaretAtTheStart();
    void releaseOverTheLabelAfterAPressOnTheBackgroundOpens();
    void pressOnTheLabelReleasedElsewhereDoesNotOpen_data();
    void pressOnTheLabelReleasedElsewhereDoesNotOpen();
    void pressOnAControlReleasedOverTheLabelDoesNotOpen_data();
    void pressOnAControlReleasedOverTheLabelDoesNotOpen();
    void editorsOwnMenuKeepsItOpen_data();
    void editorsOwnMenuKeepsItOpen();
    void editorPastesByTheBoxesRule_data();
    void editorPastesByTheBoxesRule();
    void convertPressedFromTheOpenEditorUsesTheNewSeparator();
    void convertPressedWithoutTheFocusUsesTheNewSeparator();
    void editorLeftBeforeTheWindowWasActiveClosesOnActivation();
    void switchingWindowsClosesTheEditorAndTheFocusComesBackToTheInputBox();
    void escapeInTheEditorClosesTheWindow();
    void separatorHasNoLengthLimit();
    void labelWithTheFocusIsMarked();

private:
    void showAndWait();
    void perform(const QString& action);
    void typeText(const QString& text);
    static void activateAnotherWindow(QWidget& other);
    // Reads the shared Separator global, not the editor, so it shows what the window has
    // committed. While the editor is open, it still holds the value from before the edit.
    QString separatorText() const { return FromGbkText(Separator); }

    // Rebuilt by init and destroyed by cleanup, so every test function starts with a fresh window
    // that is shown and active. Separator is reset around the window because the global outlives
    // it.
    std::unique_ptr<MainWindow> m_window;
};

void SeparatorEditorTest::initTestCase()
{
    // setQuitOnLastWindowClosed(false) stops the application from ending when a test closes the
    // main window, as escapeInTheEditorClosesTheWindow does, so the later tests still run.
    testing::IgnoreOffscreenPlatformLimits();
    QApplication::setQuitOnLastWindowClosed(false);
}

void SeparatorEditorTest::init()
{
    // Separator is a global that the window reads. Resetting it before the window is built makes
    // the label start from the default caption 无, which is what the row "nothing since start-up"
    // expects.
    Separator = GbkText();
    m_window = std::make_unique<MainWindow>();
    // The window must be active before any click or key, since many checks compare
    // QApplication::focusWidget, which follows the active window.
    showAndWait();
    // Every conversion expectation below, such as -ni-hao, is the output for this input.
    m_window->编辑框1->setPlainText(QStringLiteral("你好"));
}

void SeparatorEditorTest::cleanup()
{
    // Destroying the window before resetting Separator leaves the global at its default, whatever
    // the window stored while it was going away.
    m_window.reset();
    Separator = GbkText();
}

void SeparatorEditorTest::showAndWait()
{
    m_window->showAndActivate();
    // A QVERIFY in a helper returns only from the helper, not from the test. This is why
    // userActions checks currentTestFailed after each step.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Key events carrying text, as an input method delivers hanzi.
void SeparatorEditorTest::typeText(const QString& text)
{
    // Keys go to whatever has the focus, so the text lands in the editor only after "open" has
    // moved the focus there.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    // Iterating by code point rather than by QChar sends a character outside the BMP, such as 😀,
    // as one event carrying its whole surrogate pair, not as two halves.
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
}

void SeparatorEditorTest::activateAnotherWindow(QWidget& other)
{
    other.setWindowTitle(QStringLiteral("another program"));
    other.show();
    other.activateWindow();
    // Activation must be complete before the helper returns, since the tests then check what the
    // main window did on losing it.
    QVERIFY(QTest::qWaitForWindowActive(&other));
}

// One step of what the user does: "open" (click the separator label), "type:<text>",
// "clear" (select all, delete), "tab", "backtab", "enter", "click:<control>",
// "click:background", "focus:<control>" (the focus put there, as by Tab) or "key:<key>" (a key
// press on the focused control, as QKeySequence names it).
void SeparatorEditorTest::perform(const QString& action)
{
    if (action == u"open") {
        // The label is hidden while the editor stands in its place, so "open" is only valid when
        // editing is closed.
        QVERIFY(m_window->标签2->isVisible());
        QTest::mouseClick(m_window->标签2, Qt::LeftButton);
    } else if (action.startsWith(u"type:")) {
        // mid(5) drops the prefix "type:", so "type: " types a single blank.
        typeText(action.mid(5));
    } else if (action == u"clear") {
        // Select All followed by Backspace empties the focused line edit in one deletion.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    } else if (action == u"tab") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (action == u"backtab") {
        // Shift is sent with Key_Backtab because that is how a keyboard delivers Shift+Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (action == u"enter") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (action.startsWith(u"focus:")) {
        // findChild matches by objectName, so the text after "focus:" or "click:" is a widget's
        // object name, for example 按钮1.
        auto* control = m_window->findChild<QWidget*>(action.mid(6));
        QVERIFY2(control, qPrintable(action));
        // TabFocusReason mimics arriving by Tab without sending a key, so the next "tab" step
        // starts from this control.
        control->setFocus(Qt::TabFocusReason);
    } else if (action.startsWith(u"key:")) {
        const QKeySequence key = QKeySequence::fromString(action.mid(4));
        // fromString parses names such as "Num+Enter" or "Shift+Space". A sequence of several
        // chords, such as "Ctrl+K, Ctrl+C", is refused here.
        QVERIFY2(key.count() == 1, qPrintable(action));
        // The single chord is split into key and modifiers for keyClick. For "Num+Enter" that
        // gives Key_Enter with KeypadModifier.
        const QKeyCombination combination = key[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(),
                        combination.keyboardModifiers());
    } else if (action == u"click:background") {
        // Between the separator label and the copy buttons: the window itself.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(240, 204));
    } else if (action.startsWith(u"click:")) {
        // This branch must come after the "click:background" test, because "click:background" also
        // starts with "click:" but names no child widget.
        auto* control = m_window->findChild<QWidget*>(action.mid(6));
        QVERIFY2(control, qPrintable(action));
        QTest::mouseClick(control, Qt::LeftButton);
    } else {
        // A misspelt action fails the row instead of being silently skipped.
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

// Each row is a list of perform() steps, followed by the expected committed separator, the label's
// caption, and what 转换 makes of 你好.
void SeparatorEditorTest::userActions_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("conversion"); // of 你好

    // With no separator, the caption reads 无 and the syllables are joined with nothing: nihao.
    QTest::newRow("nothing since start-up") << QStringList() << ""
                                            << "无"
                                            << "nihao";
    QTest::newRow("无 opened and left unchanged keeps no separator")
        << QStringList {"open", "tab"} << ""
        << "无"
        << "nihao";
    // The separator goes in front of every syllable, so "-" gives -ni-hao, not ni-hao.
    QTest::newRow("无 opened, a hyphen typed") << QStringList {"open", "type:-", "tab"} << "-"
                                               << "-"
                                               << "-ni-hao";
    QTest::newRow("hyphen opened and left keeps it")
        << QStringList {"open", "type:-", "tab", "open", "tab"} << "-"
        << "-"
        << "-ni-hao";
    QTest::newRow("hyphen deleted gives no separator")
        << QStringList {"open", "type:-", "tab", "open", "clear", "tab"} << ""
        << "无"
        << "nihao";
    QTest::newRow("hyphen replaced by a blank")
        << QStringList {"open", "type:-", "tab", "open", "clear", "type: ", "tab"} << " "
        << " "
        << " ni hao";
    // The editor opens with the caret at the start, so "=" typed into "-" gives "=-", which
    // converts to =-ni=-hao.
    QTest::newRow("typing goes in front of the separator")
        << QStringList {"open", "type:-", "tab", "open", "type:=", "tab"} << "=-"
        << "=-"
        << "=-ni=-hao";
    // A literal 无 as the separator shows the same caption as having none, yet it converts
    // differently. The caption alone therefore cannot tell the two apart.
    QTest::newRow("the text 无 itself") << QStringList {"open", "type:无", "tab"} << "无"
                                        << "无"
                                        << "无ni无hao";
    // The caption is shown literally: & makes no mnemonic, and tags make no rich text.
    QTest::newRow("ampersand shown as it is") << QStringList {"open", "type:a&b", "tab"} << "a&b"
                                              << "a&b"
                                              << "a&bnia&bhao";
    QTest::newRow("markup shown as text")
        << QStringList {"open", "type:<b>x</b>", "tab"} << "<b>x</b>"
        << "<b>x</b>"
        << "<b>x</b>ni<b>x</b>hao";
    QTest::newRow("several hanzi") << QStringList {"open", "type:分隔", "tab"} << "分隔"
                                   << "分隔"
                                   << "分隔ni分隔hao";
    // A character outside GBK still comes back whole through the GbkText held in Separator.
    QTest::newRow("outside GBK") << QStringList {"open", "type:😀", "tab"} << "😀"
                                 << "😀"
                                 << "😀ni😀hao";
    QTest::newRow("Shift+Tab closes") << QStringList {"open", "type:-", "backtab"} << "-"
                                      << "-"
                                      << "-ni-hao";
    QTest::newRow("a click into the input box closes")
        << QStringList {"open", "type:-", "click:编辑框1"} << "-"
        << "-"
        << "-ni-hao";
    QTest::newRow("a click into the output box closes")
        << QStringList {"open", "type:-", "click:编辑框2"} << "-"
        << "-"
        << "-ni-hao";
    QTest::newRow("a copy button closes") << QStringList {"open", "type:-", "click:按钮3"} << "-"
                                          << "-"
                                          << "-ni-hao";
    // Keyboard alone: Tab reaches the label where the editor stands in the tab order, and
    // Space, Enter or F2 open the editor there.
    for (const char* key : {"Space", "Return", "Enter", "F2", "Num+Enter"}) {
        // addRow fills %s with the key name, giving five rows. Tab from 按钮1 reaches the label,
        // which stands next in the tab order.
        QTest::addRow("Tab to the label, %s", key)
            << QStringList {"focus:按钮1", "tab", QStringLiteral("key:") + QLatin1String(key),
                            "type:-", "tab"}
            << "-"
            << "-"
            << "-ni-hao";
    }
    // Backtab from 按钮2 also lands on the label, so the label sits between 按钮1 and 按钮2. The "clear"
    // step then removes the "=" stored earlier.
    QTest::newRow("Shift+Tab to the label, F2, the separator replaced")
        << QStringList {"open",   "type:=", "tab",    "focus:按钮2", "backtab",
                        "key:F2", "clear",  "type:-", "tab"}
        << "-"
        << "-"
        << "-ni-hao";
    // Keys other than Space, Return, Enter and F2 leave the label closed and the separator at its
    // default.
    for (const char* key : {"A", "Shift+Space", "Ctrl+Return", "F3", "Down"}) {
        QTest::addRow("Tab to the label, %s opens nothing", key)
            << QStringList {"focus:按钮1", "tab", QStringLiteral("key:") + QLatin1String(key)} << ""
            << "无"
            << "nihao";
    }
}

void SeparatorEditorTest::userActions()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, separator);
    QFETCH(QString, caption);
    QFETCH(QString, conversion);

    // A failed check inside perform only leaves perform, so the failure is tested here to stop at
    // the first bad step.
    for (const QString& action : actions) {
        perform(action);
        if (QTest::currentTestFailed())
            return;
    }

    // Every row ends with the editor closed, so the committed Separator is compared, not the
    // editor's text.
    QCOMPARE(separatorText(), separator);
    QVERIFY(m_window->标签2->isVisible());
    QVERIFY(!m_window->编辑框3->isVisible());
    QCOMPARE(m_window->标签2->caption(), caption);
    // Clicking 转换 converts 编辑框1 into 编辑框2 with the separator now held.
    QTest::mouseClick(m_window->按钮1, Qt::LeftButton);
    QCOMPARE(m_window->编辑框2->toPlainText(), conversion);
}

void SeparatorEditorTest::editorStaysOpen_data()
{
    // None of these actions takes the focus out of the editor, so none of them commits the typed
    // text.
    QTest::addColumn<QString>("action");
    QTest::newRow("click on the background") << "click:background";
    QTest::newRow("click on the caption 分隔符：") << "click:标签1";
    QTest::newRow("click on the credit line") << "click:标签3";
    // Enter in the editor neither commits nor closes it.
    QTest::newRow("Enter") << "enter";
}

void SeparatorEditorTest::editorStaysOpen()
{
    QFETCH(QString, action);

    perform(QStringLiteral("open"));
    perform(QStringLiteral("type:-"));
    perform(action);

    QVERIFY(m_window->编辑框3->isVisible());
    QVERIFY(!m_window->标签2->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框3);
    QCOMPARE(m_window->编辑框3->text(), QStringLiteral("-"));
    // Separator keeps its default while the editor is open. Typing changes only the editor's text,
    // and the commit comes when the focus leaves.
    QCOMPARE(separatorText(), QString());
}

void SeparatorEditorTest::opening_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    // Only the left button opens the editor, whatever modifiers are held. The right and middle
    // buttons do nothing.
    QTest::newRow("left button") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
    QTest::newRow("left button with Ctrl, Shift and Alt")
        << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
        << true;
    QTest::newRow("right button") << int(Qt::RightButton) << int(Qt::NoModifier) << false;
    QTest::newRow("middle button") << int(Qt::MiddleButton) << int(Qt::NoModifier) << false;
}

void SeparatorEditorTest::opening()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    // The int columns are cast back to the Qt enum and flags types that mouseClick takes.
    QTest::mouseClick(m_window->标签2, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(m_window->编辑框3->isVisible(), opens);
    QCOMPARE(m_window->标签2->isVisible(), !opens);
    // Opening moves the focus into the editor. A click that does not open leaves the focus
    // elsewhere.
    QCOMPARE(QApplication::focusWidget() == m_window->编辑框3, opens);
}

void SeparatorEditorTest::openingPreloadsTheSeparatorWithTheCaretAtTheStart()
{
    // Set directly in the global, as a stored separator would be, before opening reads it into the
    // editor.
    Separator = ToGbkText(QStringLiteral("::"));
    perform(QStringLiteral("open"));

    QLineEdit* editor = m_window->编辑框3;
    QCOMPARE(editor->text(), QStringLiteral("::"));
    // The caret at 0 with no selection is why typing goes in front of the old text, as in the "=-"
    // row of userActions.
    QCOMPARE(editor->cursorPosition(), 0);
    QVERIFY(!editor->hasSelectedText());
    // The editor takes the label's place exactly.
    QCOMPARE(editor->geometry(), m_window->标签2->geometry());
}

void SeparatorEditorTest::releaseOverTheLabelAfterAPressOnTheBackgroundOpens()
{
    const QPoint background(240, 204);
    // The press point is the same background point that perform uses for "click:background".
    const QPoint overLabel = m_window->标签2->geometry().center();
    // Sent to the window widget itself, so no child control holds the press. The release over the
    // label still opens the editor.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, background);
    QTest::mouseMove(m_window.get(), overLabel);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, overLabel);

    QVERIFY(m_window->编辑框3->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框3);
}

void SeparatorEditorTest::pressOnTheLabelReleasedElsewhereDoesNotOpen_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::newRow("on the background") << QPoint(240, 204);
    QTest::newRow("on the caption 分隔符：") << QPoint(30, 204);
    QTest::newRow("on 转换") << QPoint(536, 200);
    QTest::newRow("in the input box") << QPoint(100, 50);
    // Every release point lies outside the label, including one just past its right edge, which
    // must not count as over it.
    QTest::newRow("just past the label's right edge") << QPoint(136, 204);
}

// Driven through the window, as the platform delivers it, so that Qt's implicit mouse grab
// hands the release to the label that had the press, with a position outside it.
void SeparatorEditorTest::pressOnTheLabelReleasedElsewhereDoesNotOpen()
{
    QFETCH(QPoint, release);

    // Events go to the QWindow so that Qt routes them as real input, and the implicit grab gives
    // the release to the label.
    QWindow* handle = m_window->windowHandle();
    const QPoint press = m_window->标签2->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    QTest::mouseMove(handle, release);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, release);
    // Lets any queued handling run before the checks.
    QApplication::processEvents();

    QVERIFY(m_window->标签2->isVisible());
    QVERIFY(!m_window->编辑框3->isVisible());
    QVERIFY(QApplication::focusWidget() != m_window->编辑框3);
    // Nothing was committed, so the separator keeps its default.
    QVERIFY(Separator.empty());
}

void SeparatorEditorTest::pressOnAControlReleasedOverTheLabelDoesNotOpen_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("转换") << QStringLiteral("按钮1");
    QTest::newRow("↓复制") << QStringLiteral("按钮2");
    QTest::newRow("↑复制") << QStringLiteral("按钮3");
    QTest::newRow("the input box") << QStringLiteral("编辑框1");
    QTest::newRow("the output box") << QStringLiteral("编辑框2");
}

// A control that had the press holds the mouse: the release over the label is the control's,
// even where the control passes it on to the window.
void SeparatorEditorTest::pressOnAControlReleasedOverTheLabelDoesNotOpen()
{
    QFETCH(QString, control);

    auto* pressed = m_window->findChild<QWidget*>(control);
    QVERIFY(pressed);
    QWindow* handle = m_window->windowHandle();
    const QPoint press = pressed->geometry().center();
    const QPoint release = m_window->标签2->geometry().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    // The extra move makes the drag a pointer path from the control to the label rather than a
    // jump.
    QTest::mouseMove(handle, (press + release) / 2);
    QTest::mouseMove(handle, release);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, release);
    QApplication::processEvents();

    QVERIFY(m_window->标签2->isVisible());
    QVERIFY(!m_window->编辑框3->isVisible());
    QVERIFY(QApplication::focusWidget() != m_window->编辑框3);

    // The next press on the background and release over the label opens it as ever.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(240, 204));
    // This second drag shows that the earlier grab left nothing behind that blocks later opens.
    QTest::mouseMove(handle, release);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, release);
    QApplication::processEvents();
    QVERIFY(m_window->编辑框3->isVisible());
}

void SeparatorEditorTest::editorsOwnMenuKeepsItOpen_data()
{
    QTest::addColumn<int>("reason");
    // Both reasons are sent to the editor as a QContextMenuEvent, and the test expects each to
    // bring up a QMenu with a Paste action.
    QTest::newRow("right click") << int(QContextMenuEvent::Mouse);
    QTest::newRow("Menu key") << int(QContextMenuEvent::Keyboard);
}

// The menu takes the focus with the popup reason; its Paste then acts on the open editor,
// and the focus comes back to it when the menu closes.
void SeparatorEditorTest::editorsOwnMenuKeepsItOpen()
{
    QFETCH(int, reason);

    // The clipboard text the menu's Paste will insert.
    QApplication::clipboard()->setText(QStringLiteral("~"));
    perform(QStringLiteral("open"));
    perform(QStringLiteral("type:-"));
    QLineEdit* editor = m_window->编辑框3;

    const QPoint at(10, 10);
    // Sent directly so the menu opens as a popup without a real right click. The point at is in
    // the editor's coordinates.
    QContextMenuEvent request(QContextMenuEvent::Reason(reason), at, editor->mapToGlobal(at));
    QCoreApplication::sendEvent(editor, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(editor->isVisible());
    QVERIFY(!m_window->标签2->isVisible());
    // While the menu holds the focus, the editor must neither close nor commit.
    QVERIFY(Separator.empty());

    // Found by its shortcut, which reads the same in every language.
    const QString pasteKeys =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    // The last action whose text ends with a tab and the native Paste shortcut is taken. The
    // shortcut part is the same in every translation, while the label part is not.
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(pasteKeys))
            paste = action;
    }
    QVERIFY(paste);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    // Waits until the popup is gone, which is when the focus returns to the editor.
    QVERIFY(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));

    QVERIFY(editor->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor);
    // The caret followed the typed "-", so the paste appends, giving "-~".
    QCOMPARE(editor->text(), QStringLiteral("-~"));
    // Any other loss of focus still ends the editing, with what the menu put in.
    perform(QStringLiteral("tab"));
    QCOMPARE(separatorText(), QStringLiteral("-~"));
    QCOMPARE(m_window->标签2->caption(), QStringLiteral("-~"));
}

void SeparatorEditorTest::editorPastesByTheBoxesRule_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("expected");

    // A drop lands at the start of the text, the other ways at the caret, after what was typed.
    for (const char* way : {"Ctrl+V", "Shift+Insert", "menu", "drop"}) {
        // Only a drop inserts at its own position (2,2), before "x". The other ways insert at the
        // caret, which follows the typed "x".
        const bool atStart = QByteArray(way) == "drop";
        // When nothing usable is offered, the editor keeps "x" whichever way is tried.
        QTest::addRow("%s, nothing offered", way) << way << "nothing"
                                                  << "x";
        QTest::addRow("%s, a picture", way) << way << "a picture"
                                            << "x";
        QTest::addRow("%s, text", way) << way << "text" << (atStart ? "啊x" : "x啊");
        // Text offered only under the explicit UTF-8 MIME type is accepted as well.
        QTest::addRow("%s, UTF-8 text only", way)
            << way << "UTF-8 text only" << (atStart ? "啊x" : "x啊");
    }
}

// The editor takes text by the same rule as the big boxes, whichever way it comes; its menu's
// Paste is greyed exactly where nothing would be pasted.
void SeparatorEditorTest::editorPastesByTheBoxesRule()
{
    QFETCH(QString, way);
    QFETCH(QString, offered);
    QFETCH(QString, expected);

    // unique_ptr keeps ownership on the drop path. On the clipboard paths, release() hands the
    // data to QClipboard, which takes ownership of it.
    auto data = std::make_unique<QMimeData>();
    if (offered == QLatin1String("text"))
        data->setText(QStringLiteral("啊"));
    else if (offered == QLatin1String("UTF-8 text only"))
        data->setData(QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("啊").toUtf8());
    else if (offered == QLatin1String("a picture"))
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    perform(QStringLiteral("open"));
    perform(QStringLiteral("type:x"));
    QLineEdit* editor = m_window->编辑框3;

    if (way == QLatin1String("drop")) {
        const QPoint at(2, 2);
        // Enter and then move, as a drag arrives. Whether the move is accepted tells whether the
        // editor would take the drop.
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &move);
        // The move is refused exactly when nothing would be inserted, that is when "x" is
        // expected.
        QCOMPARE(move.isAccepted(), expected != QLatin1String("x"));
        if (move.isAccepted()) {
            // The drop is sent only when the move was accepted, as a platform drag would do.
            QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor, &drop);
        }
    } else {
        QApplication::clipboard()->setMimeData(data.release());
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            const QPoint at(10, 10);
            QContextMenuEvent request(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
            QCoreApplication::sendEvent(editor, &request);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            const QString pasteKeys =
                u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            QAction* paste = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->text().endsWith(pasteKeys))
                    paste = action;
            }
            QVERIFY(paste);
            // Paste is greyed exactly when the text would stay "x".
            QCOMPARE(paste->isEnabled(), expected != QLatin1String("x"));
            if (paste->isEnabled())
                paste->trigger();
            // Closed explicitly, because triggering the action by code leaves the popup open.
            menu->close();
            QVERIFY(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
        }
    }

    QCOMPARE(editor->text(), expected);
    QVERIFY(editor->isVisible());
}

void SeparatorEditorTest::convertPressedFromTheOpenEditorUsesTheNewSeparator()
{
    perform(QStringLiteral("open"));
    perform(QStringLiteral("type:-"));

    // The focus moves at the press, which stores the separator before the click converts.
    QTest::mousePress(m_window->按钮1, Qt::LeftButton);
    // The separator is already committed at the press, before the release triggers the button's
    // click.
    QCOMPARE(separatorText(), QStringLiteral("-"));
    QVERIFY(!m_window->编辑框3->isVisible());
    // The conversion runs on the click at release and sees the committed "-".
    QTest::mouseRelease(m_window->按钮1, Qt::LeftButton);

    QCOMPARE(m_window->编辑框2->toPlainText(), QStringLiteral("-ni-hao"));
}

void SeparatorEditorTest::convertPressedWithoutTheFocusUsesTheNewSeparator()
{
    // A screen reader's press, the button's own action, moves the focus only within an active
    // window; everything here happens over the accessibility bus while another window is active.
    QWidget other;
    // With another window active, focus changes inside the main window do not move QApplication's
    // focus.
    activateAnotherWindow(other);
    perform(QStringLiteral("open"));
    // setText is used instead of typed keys, since keys would go to the active window.
    m_window->编辑框3->setText(QStringLiteral("-"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(m_window->按钮1);
    QVERIFY(button && button->actionInterface());
    // The press action clicks the button without moving the focus, yet the conversion must still
    // use the editor's text.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // Waits for output to appear instead of assuming the action finished before doAction returned.
    QVERIFY(QTest::qWaitFor([this] { return !m_window->编辑框2->toPlainText().isEmpty(); }));
    QCOMPARE(m_window->编辑框2->toPlainText(), QStringLiteral("-ni-hao"));
    QCOMPARE(separatorText(), QStringLiteral("-"));
    QCOMPARE(m_window->标签2->caption(), QStringLiteral("-"));
    QVERIFY(!m_window->编辑框3->isVisible());
    // m_window->focusWidget is the window's own focus child, which is set even though the window
    // is inactive.
    QCOMPARE(m_window->focusWidget(), m_window->按钮1);
}

void SeparatorEditorTest::editorLeftBeforeTheWindowWasActiveClosesOnActivation()
{
    QWidget other;
    activateAnotherWindow(other);

    // All of it over the accessibility bus, as it can be before the window is ever active.
    perform(QStringLiteral("open"));
    QVERIFY(m_window->编辑框3->isVisible());
    m_window->编辑框3->setText(QStringLiteral("-"));
    // Moves the window's focus child to the input box while another window is still active.
    m_window->编辑框1->setFocus(Qt::OtherFocusReason);

    // On activation, the editor that was left while the window was inactive commits and closes,
    // and the focus lands on the input box set above.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(separatorText(), QStringLiteral("-"));
    QCOMPARE(m_window->标签2->caption(), QStringLiteral("-"));
    QVERIFY(!m_window->编辑框3->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框1);
}

void SeparatorEditorTest::switchingWindowsClosesTheEditorAndTheFocusComesBackToTheInputBox()
{
    perform(QStringLiteral("open"));
    perform(QStringLiteral("type:-"));

    QWidget other;
    // Losing activation commits and closes the editor, just as Tab does.
    activateAnotherWindow(other);

    QCOMPARE(separatorText(), QStringLiteral("-"));
    QCOMPARE(m_window->标签2->caption(), QStringLiteral("-"));
    QVERIFY(!m_window->编辑框3->isVisible());

    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The focus returns to the input box, not to the hidden editor.
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框1);
    // Keys go to the input box, not into the hidden editor.
    typeText(QStringLiteral("x"));
    // The typed x goes in front of 你好, and the hidden editor still holds "-".
    QCOMPARE(m_window->编辑框1->toPlainText(), QStringLiteral("x你好"));
    QCOMPARE(m_window->编辑框3->text(), QStringLiteral("-"));
}

void SeparatorEditorTest::escapeInTheEditorClosesTheWindow()
{
    perform(QStringLiteral("open"));
    // Escape sent to the editor hides the whole window instead of only ending the edit.
    QTest::keyClick(m_window->编辑框3, Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
}

void SeparatorEditorTest::separatorHasNoLengthLimit()
{
    // A separator of 100,000 characters. insert() is used to avoid sending 100,000 key events.
    const QString longSeparator(100000, u'-');
    perform(QStringLiteral("open"));
    m_window->编辑框3->insert(longSeparator);
    perform(QStringLiteral("tab"));

    QCOMPARE(separatorText(), longSeparator);
    QTest::mouseClick(m_window->按钮1, Qt::LeftButton);
    // Each syllable is preceded by the full separator, none of it cut off.
    QCOMPARE(m_window->编辑框2->toPlainText(),
             longSeparator + QStringLiteral("ni") + longSeparator + QStringLiteral("hao"));
}

// The label reached by Tab shows that it has the focus; the mark goes with the focus.
void SeparatorEditorTest::labelWithTheFocusIsMarked()
{
    LabelBox* label = m_window->标签2;
    // Counts the pixels in the top and bottom rows of the label's rendering that differ from the
    // palette's Window colour.
    const auto edgeInk = [label] {
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor face = label->palette().color(QPalette::Window);
        int ink = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Only rows 0 and height-1 are examined, where a mark along the edges shows.
            for (const int y : {0, image.height() - 1})
                ink += image.pixelColor(x, y) != face;
        }
        return ink;
    };
    m_window->按钮1->setFocus(Qt::TabFocusReason);
    // Without the focus, both edge rows are plain background.
    QCOMPARE(edgeInk(), 0);

    QTest::keyClick(m_window->按钮1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), label);
    // At least half the width must be marked. A threshold rather than an exact count leaves the
    // style free in how it draws the mark.
    QVERIFY(edgeInk() >= label->width() / 2);

    QTest::keyClick(label, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_window->按钮2);
    QCOMPARE(edgeInk(), 0);
}

} // namespace pelmora

// QTEST_MAIN creates the QApplication that the widgets need. The .moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(pelmora::SeparatorEditorTest)
#include "separator_editor_test.moc"
