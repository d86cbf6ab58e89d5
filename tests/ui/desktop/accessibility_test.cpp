// SPDX-License-Identifier: MIT
#include <algorithm>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "core/text.h"
#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/desktop/accessibility.h"
#include "ui/desktop/link_opener.h"
#include "ui/widgets/hyperlink_box.h"
#include "ui/widgets/label_box.h"
#include "ui/window/credits.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {
namespace {

// What assistive technology was told, in order.
struct Announcement
{
    QAccessible::Event type;
    // A QPointer, so a recorded object that is destroyed later reads as null and cannot match a
    // live control at a reused address.
    QPointer<QObject> object;
};

QList<Announcement>& announcements()
{
    // Static, because the update handler is a plain function and can reach no test object; the
    // list lives across tests and is cleared in init and before each checked action.
    static QList<Announcement> list;
    return list;
}

void recordAnnouncement(QAccessibleEvent* event)
{
    announcements().append({event->type(), event->object()});
}

bool isTextChange(QAccessible::Event type)
{
    // Any of the three kinds counts, since a change may be reported as an insertion, a removal or
    // a whole update.
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
        type == QAccessible::TextUpdated;
}

QAccessibleInterface* describe(QObject* object)
{
    // Null for an object with no interface, which controls() checks before use.
    return QAccessible::queryAccessibleInterface(object);
}

// "invisible,read-only": the states a control's role and name do not already imply.
QString statesOf(const QAccessibleInterface* iface)
{
    // States come in a fixed order and all others are ignored: the output box, read-only and
    // focusable, gives "read-only,focusable", as its row in controls_data expects.
    const QAccessible::State state = iface->state();
    QStringList states;
    if (state.invisible)
        states << QStringLiteral("invisible");
    if (state.readOnly)
        states << QStringLiteral("read-only");
    if (state.focusable)
        states << QStringLiteral("focusable");
    return states.join(u',');
}

// Opens nothing: records what it was asked to open and gives the verdict it was told.
class RecordingOpener : public LinkOpener
{
public:
    explicit RecordingOpener(bool opens)
        : m_opens(opens)
    { }

    void open(const QUrl& url) override
    {
        // The URL is recorded at once, so the test can compare it right after the press, while the
        // colour that follows the verdict is waited for.
        opened << url;
        finishLater(m_opens);
    }

    // The test reads this through the pointer it keeps after handing the opener to setLinkOpener.
    QList<QUrl> opened;

private:
    const bool m_opens;
};

} // namespace

// The window as assistive technology sees it, through Qt's accessibility interfaces, on the
// offscreen platform; what reaches the desktop's accessibility bus is tested end to end.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowHoldsTheControlsInCreationOrder();
    void labelPressOpensTheSeparatorEditor();
    void labelPressWhileEditingKeepsWhatWasTyped();
    void buttonPressStoresTheTypedSeparatorFirst();
    void separatorLabelIsNamedByItsCaption_data();
    void separatorLabelIsNamedByItsCaption();
    void aNameGivenToAControlIsItsName_data();
    void aNameGivenToAControlIsItsName();
    void linkPressOpensTheTarget_data();
    void linkPressOpensTheTarget();
    void readOnlyBoxRefusesEveryChange_data();
    void readOnlyBoxRefusesEveryChange();
    void textChangesAreAnnounced_data();
    void textChangesAreAnnounced();

private:
    QWidget* control(const QString& name) const;
    void pressSeparatorLabel();

    // Each test function gets a fresh window: made in init, destroyed in cleanup.
    std::unique_ptr<MainWindow> m_window;
};

void AccessibilityTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
    // Keeps the application from quitting when the only window goes away between tests.
    QApplication::setQuitOnLastWindowClosed(false);
    // Installed before init makes the first window.
    InstallAccessibleInterfaces();
    // Events go to the recorder instead of a platform bridge. Qt raises them only while a
    // client is listening, which on a desktop the bridge says and here the test does.
    QAccessible::installUpdateHandler(recordAnnouncement);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    // Marking the platform active is what makes QAccessible::isActive true; without it no event
    // reaches recordAnnouncement, and every announcement check would find none.
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void AccessibilityTest::init()
{
    // Separator is shared state the window stores into, as buttonPressStoresTheTypedSeparatorFirst
    // shows; emptying it before each window keeps one test's separator from reaching the next, and
    // the fresh label then reads 无.
    Separator = GbkText();
    m_window = std::make_unique<MainWindow>();
    m_window->showAndActivate();
    // Waiting for activation lets the focus checks hold; events raised while showing are then
    // cleared, so they count for no test.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    announcements().clear();
}

void AccessibilityTest::cleanup()
{
    m_window.reset();
    // Emptied again after the window is gone, so state stored by the last test does not outlive
    // it.
    Separator = GbkText();
}

QWidget* AccessibilityTest::control(const QString& name) const
{
    // 窗口 is no object name; it stands for the window itself.
    if (name == u"窗口")
        return m_window.get();
    // Only the window's direct children are searched, by object name; the result is null when none
    // matches, which callers verify.
    return m_window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void AccessibilityTest::pressSeparatorLabel()
{
    QAccessibleInterface* label = describe(m_window->标签2);
    QVERIFY(label->actionInterface());
    // Pressed through the accessible action, as a screen reader would, with no pointer or key
    // event.
    label->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void AccessibilityTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QStringList>("actions");

    const QString press = QAccessibleActionInterface::pressAction();
    const QString focus = QAccessibleActionInterface::setFocusAction();
    const QStringList none;
    // Each row gives the object name, role, accessible name, extra states, and offered actions in
    // the order the interface lists them; 标签2 is a button with a press action because pressing it
    // opens the separator editor, and 编辑框3 starts invisible until then.
    QTest::newRow("窗口") << "窗口" << QAccessible::Window << "Pelmora"
                          << "" << none;
    QTest::newRow("编辑框1") << "编辑框1" << QAccessible::EditableText << "输入文字"
                             << "focusable" << QStringList {focus};
    QTest::newRow("编辑框2") << "编辑框2" << QAccessible::EditableText << "拼音结果"
                             << "read-only,focusable" << QStringList {focus};
    QTest::newRow("按钮1") << "按钮1" << QAccessible::Button << "转换"
                           << "focusable" << QStringList {press, focus};
    QTest::newRow("编辑框3") << "编辑框3" << QAccessible::EditableText << "分隔符"
                             << "invisible,focusable" << QStringList {focus};
    QTest::newRow("标签1") << "标签1" << QAccessible::StaticText << "分隔符："
                           << "" << none;
    QTest::newRow("标签2") << "标签2" << QAccessible::Button << "无"
                           << "focusable" << QStringList {press, focus};
    QTest::newRow("按钮2") << "按钮2" << QAccessible::Button << "↓复制"
                           << "focusable" << QStringList {press, focus};
    QTest::newRow("按钮3") << "按钮3" << QAccessible::Button << "↑复制"
                           << "focusable" << QStringList {press, focus};
    QTest::newRow("超级链接框1") << "超级链接框1" << QAccessible::Link << "关于作者"
                                 << "" << QStringList {press};
    // The credit label is expected to be named by kCreditLine itself.
    QTest::newRow("标签3") << "标签3" << QAccessible::StaticText << kCreditLine.toString() << ""
                           << none;
}

void AccessibilityTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessibleName);
    QFETCH(QString, states);
    QFETCH(QStringList, actions);

    QWidget* widget = control(name);
    QVERIFY(widget);
    QAccessibleInterface* iface = describe(widget);
    QVERIFY(iface);
    QVERIFY(iface->isValid());
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(statesOf(iface), states);
    QStringList offered;
    // Without an action interface the list stays empty, which matches the rows that expect none.
    if (QAccessibleActionInterface* action = iface->actionInterface())
        offered = action->actionNames();
    QCOMPARE(offered, actions);
}

void AccessibilityTest::windowHoldsTheControlsInCreationOrder()
{
    QAccessibleInterface* window = describe(m_window.get());
    const QStringList order {"编辑框1", "编辑框2", "按钮1", "编辑框3",     "标签1",
                             "标签2",   "按钮2",   "按钮3", "超级链接框1", "标签3"};
    // The count is checked first, so a missing or extra control fails before the order is.
    QCOMPARE(window->childCount(), order.size());
    for (int i = 0; i < order.size(); ++i) {
        QAccessibleInterface* child = window->child(i);
        QVERIFY(child);
        QCOMPARE(child->object()->objectName(), order[i]);
        // Compared by pointer, which relies on Qt handing out the same interface each time for the
        // same object.
        QCOMPARE(child->parent(), window);
    }
}

void AccessibilityTest::labelPressOpensTheSeparatorEditor()
{
    // Both interfaces are taken before the press and checked after it, so their states must follow
    // the widgets' visibility changes.
    QAccessibleInterface* label = describe(m_window->标签2);
    QAccessibleInterface* editor = describe(m_window->编辑框3);
    pressSeparatorLabel();

    QVERIFY(m_window->编辑框3->isVisible());
    QVERIFY(!m_window->标签2->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框3);
    QVERIFY(editor->state().focused);
    QVERIFY(!editor->state().invisible);
    QVERIFY(label->state().invisible);
    // With no separator stored, the editor opens with no text.
    QCOMPARE(editor->textInterface()->text(0, editor->textInterface()->characterCount()),
             QString());

    // Leaving the editor closes it as after a click.
    m_window->编辑框1->setFocus();
    // Moving focus to the input box closes the editor, and the label, with nothing typed, is named
    // 无 again.
    QVERIFY(!m_window->编辑框3->isVisible());
    QVERIFY(!label->state().invisible);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("无"));
}

void AccessibilityTest::labelPressWhileEditingKeepsWhatWasTyped()
{
    pressSeparatorLabel();
    QTest::keyClicks(m_window->编辑框3, QStringLiteral("-"));
    // A screen reader may still offer the hidden label; no pointer could reach it, and
    // opening again would replace what was typed.
    pressSeparatorLabel();
    // The second press changes nothing: the typed text, the focus and the hidden label stay as
    // they were.
    QCOMPARE(m_window->编辑框3->text(), QStringLiteral("-"));
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框3);
    QVERIFY(!m_window->标签2->isVisible());
}

void AccessibilityTest::buttonPressStoresTheTypedSeparatorFirst()
{
    // The input is set so that the press has something to convert.
    SetText(m_window->编辑框1, ToGbkText(QStringLiteral("你好")));
    pressSeparatorLabel();
    QTest::keyClicks(m_window->编辑框3, QStringLiteral("-"));
    // Pressed through its accessible action, which no pointer or key accompanies.
    describe(m_window->按钮1)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());

    // The editor is closed and the typed text stored in Separator before the output is checked;
    // the result then shows it: 你好 with "-" gives the syllables ni and hao, each preceded by the
    // separator, as "-ni-hao".
    QVERIFY(!m_window->编辑框3->isVisible());
    QCOMPARE(Separator.bytes(), std::string_view("-"));
    // Waited for, then compared, so that a failure shows both values.
    static_cast<void>(QTest::qWaitFor(
        [&] { return m_window->编辑框2->toPlainText() == QStringLiteral("-ni-hao"); }));
    QCOMPARE(m_window->编辑框2->toPlainText(), QStringLiteral("-ni-hao"));
}

void AccessibilityTest::separatorLabelIsNamedByItsCaption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<bool>("announced");

    QTest::newRow("hyphen") << "-"
                            << "-" << true;
    QTest::newRow("ampersand kept as stored") << "a&b"
                                              << "a&b" << true;
    QTest::newRow("punctuation") << "、"
                                 << "、" << true;
    // The caption is the empty text for a moment before it becomes 无.
    QTest::newRow("emptied, shows 无") << ""
                                       << "无" << true;
    // The label already reads 无, so no NameChanged is expected.
    QTest::newRow("无 itself, no change") << "无"
                                          << "无" << false;
}

void AccessibilityTest::separatorLabelIsNamedByItsCaption()
{
    QFETCH(QString, typed);
    QFETCH(QString, accessibleName);
    QFETCH(bool, announced);

    pressSeparatorLabel();
    m_window->编辑框3->setText(typed);
    // Cleared after the text is set, so only what closing the editor raises is counted.
    announcements().clear();
    // Moving focus away closes the editor, which sets the label's caption from what was typed.
    m_window->编辑框1->setFocus();

    QCOMPARE(describe(m_window->标签2)->text(QAccessible::Name), accessibleName);
    // True if any NameChanged was recorded for the label; other events and objects are ignored.
    const bool nameChanged = std::any_of(
        announcements().cbegin(), announcements().cend(), [this](const Announcement& a) {
            return a.type == QAccessible::NameChanged && a.object == m_window->标签2;
        });
    QCOMPARE(nameChanged, announced);
}

void AccessibilityTest::aNameGivenToAControlIsItsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("given");

    QTest::newRow("标签1") << "标签1"
                           << "分隔符标题";
    QTest::newRow("标签3") << "标签3"
                           << "作者";
    QTest::newRow("超级链接框1") << "超级链接框1"
                                 << "作者主页";
}

// The window, or a later version of it, may name a control otherwise than by its caption.
void AccessibilityTest::aNameGivenToAControlIsItsName()
{
    QFETCH(QString, name);
    QFETCH(QString, given);

    QWidget* widget = control(name);
    QVERIFY(widget);
    // A name set on the widget takes precedence over the caption the interface would otherwise
    // report.
    widget->setAccessibleName(given);
    QCOMPARE(describe(widget)->text(QAccessible::Name), given);
}

void AccessibilityTest::linkPressOpensTheTarget_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("opened: visited") << true << QColor(128, 0, 0);
    QTest::newRow("failed: normal") << false << QColor(0, 0, 255);
}

void AccessibilityTest::linkPressOpensTheTarget()
{
    QFETCH(bool, opens);
    QFETCH(QColor, colour);

    HyperlinkBox* link = m_window->超级链接框1;
    // Made with new and handed to setLinkOpener; the test keeps the pointer only to read what was
    // opened.
    auto* opener = new RecordingOpener(opens);
    m_window->setLinkOpener(opener);
    QAccessibleInterface* iface = describe(link);
    // The link's target is offered twice, as description and as value, both in display form.
    QCOMPARE(iface->text(QAccessible::Description), link->target().toDisplayString());
    QCOMPARE(iface->text(QAccessible::Value), link->target().toDisplayString());
    QVERIFY(!link->target().isEmpty());
    // Focus is noted so the press can be shown not to move it.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(!iface->state().traversed);
    announcements().clear();

    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // Exactly one open, of the link's target, whatever the verdict.
    QCOMPARE(opener->opened, QList<QUrl>({link->target()}));
    // The colour may change only after the verdict arrives, so it is waited for; the wait's result
    // is ignored so that the comparison reports both values.
    static_cast<void>(QTest::qWaitFor([&] { return link->textColor() == colour; }));
    QCOMPARE(link->textColor(), colour);
    // Visited, to a screen reader too, exactly when the colour says so, and told as it happens.
    QCOMPARE(iface->state().traversed, opens);
    // A StateChanged for the link is expected only when it opened, matching traversed.
    const bool announced = std::any_of(
        announcements().cbegin(), announcements().cend(), [link](const Announcement& a) {
            return a.type == QAccessible::StateChanged && a.object == link;
        });
    QCOMPARE(announced, opens);
    QCOMPARE(QApplication::focusWidget(), focused);
}

void AccessibilityTest::readOnlyBoxRefusesEveryChange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected"); // the box's text afterwards, from "abcdef"

    // What AT-SPI's setTextContents, insertText, deleteText, cutText and pasteText come to.
    const struct
    {
        const char* change;
        const char* edited;
    } changes[] = {
        {"set value", "new"}, {"replace all", "new"}, {"insert", "abcnewdef"},   {"delete", "abef"},
        {"cut", "abef"},      {"paste", "abcnewdef"}, {"replace part", "anewf"},
    };
    for (const auto& c : changes) {
        // Every change gives two rows: the output box must stay abcdef, and the input box shows
        // the edited text.
        QTest::addRow("编辑框2 refuses: %s", c.change) << "编辑框2" << c.change << "abcdef";
        QTest::addRow("编辑框1 takes: %s", c.change) << "编辑框1" << c.change << c.edited;
    }
}

// The output box says it is read-only, and is: no accessibility interface changes its text.
// The input box, editable, takes each change.
void AccessibilityTest::readOnlyBoxRefusesEveryChange()
{
    QFETCH(QString, box);
    QFETCH(QString, change);
    QFETCH(QString, expected);

    auto* edit = qobject_cast<QPlainTextEdit*>(control(box));
    QVERIFY(edit);
    edit->setPlainText(QStringLiteral("abcdef"));
    QAccessibleInterface* iface = describe(edit);
    QVERIFY(iface->textInterface());
    // Both states mirror isReadOnly, and the read-only box offers no editable text interface at
    // all, so of the changes only set value reaches it.
    QCOMPARE(iface->state().readOnly, edit->isReadOnly());
    QCOMPARE(iface->state().editable, !edit->isReadOnly());
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    QCOMPARE(editable == nullptr, edit->isReadOnly());

    // Set value goes through setText on the interface, which needs no editable interface, so it is
    // tried on both boxes.
    if (change == u"set value") {
        iface->setText(QAccessible::Value, QStringLiteral("new"));
    } else if (editable) {
        QAccessibleTextInterface* text = iface->textInterface();
        // From abcdef: insertText(3, new) gives abcnewdef, deleteText(2, 4) removes cd to give
        // abef, and replaceText(1, 5, new) replaces bcde to give anewf.
        if (change == u"replace all")
            editable->replaceText(0, text->characterCount(), QStringLiteral("new"));
        else if (change == u"insert" || change == u"paste")
            editable->insertText(3, QStringLiteral("new"));
        else if (change == u"delete" || change == u"cut")
            editable->deleteText(2, 4);
        else if (change == u"replace part")
            editable->replaceText(1, 5, QStringLiteral("new"));
    }

    // Both the widget's text and the interface's view of it must show the result.
    QCOMPARE(edit->toPlainText(), expected);
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), expected);
}

void AccessibilityTest::textChangesAreAnnounced_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");

    // Only the Han characters' syllables reach the output, with no separator since Separator is
    // empty: Hello, 世界! gives shijie.
    QTest::newRow("output box, by 转换") << "编辑框2"
                                         << "Hello, 世界!"
                                         << "shijie";
    // Empty input still changes the box, because it held old before.
    QTest::newRow("output box, emptied by 转换") << "编辑框2"
                                                 << ""
                                                 << "";
    QTest::newRow("input box, set") << "编辑框1"
                                    << "Hello, 世界!"
                                    << "Hello, 世界!";
}

void AccessibilityTest::textChangesAreAnnounced()
{
    QFETCH(QString, box);
    QFETCH(QString, input);
    QFETCH(QString, text);

    // Something to replace, so that an empty result is a change too.
    SetText(m_window->编辑框2, ToGbkText(QStringLiteral("old")));
    const bool converting = box == u"编辑框2";
    // The input is set before the record is cleared, so only what the conversion raises counts.
    if (converting)
        SetText(m_window->编辑框1, ToGbkText(input));
    announcements().clear();
    // The button's click runs the conversion, which must announce the output box's new text.
    if (converting)
        m_window->按钮1->click();
    else
        SetText(m_window->编辑框1, ToGbkText(input));

    QObject* target = control(box);
    // Any insertion, removal or update recorded for the target box counts as announced; the box's
    // text, read through the interface, must then be the expected one.
    const bool announced = std::any_of(
        announcements().cbegin(), announcements().cend(),
        [target](const Announcement& a) { return isTextChange(a.type) && a.object == target; });
    QVERIFY(announced);
    QAccessibleTextInterface* content = describe(target)->textInterface();
    QVERIFY(content);
    QCOMPARE(content->text(0, content->characterCount()), text);
}

} // namespace pelmora

QTEST_MAIN(pelmora::AccessibilityTest)
#include "accessibility_test.moc"
