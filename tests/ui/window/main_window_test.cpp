// SPDX-License-Identifier: MIT
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include "core/convert.h"
#include "core/reading_table.h"
#include "tests/ui/support/quiet_platform.h"
#include "tests/ui/support/rendering.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/desktop/about_page.h"
#include "ui/desktop/desktop_look.h"
#include "ui/desktop/link_opener.h"
#include "ui/widgets/contrast.h"
#include "ui/widgets/hyperlink_box.h"
#include "ui/widgets/label_box.h"
#include "ui/window/credits.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {
namespace {

// The text a control shows: an edit box's content, a button's, label's or link's caption.
QString shownText(const QWidget* control)
{
    // Tries each known control type in turn. Anything else gives a marker text, so a comparison
    // against it fails and shows the control was not recognised.
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->toPlainText();
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const LabelBox*>(control))
        return label->caption();
    if (const auto* link = qobject_cast<const HyperlinkBox*>(control))
        return link->caption();
    return QStringLiteral("<unknown control>");
}

// Opens nothing: records what it was asked to open, and gives a verdict when the test says.
class ControlledOpener : public LinkOpener
{
public:
    // Records the address without opening anything, so a test can check what each press asked for.
    void open(const QUrl& url) override { opened << url; }
    // The test chooses when the verdict arrives. It is passed on through finishLater, so the link
    // changes only after this call.
    void decide(bool verdict) { finishLater(verdict); }

    // Every address that open was asked for, in order.
    QList<QUrl> opened;
};

QStringList namesOf(const QList<QWidget*>& controls)
{
    QStringList names;
    for (const QWidget* control : controls)
        names << control->objectName();
    return names;
}

} // namespace

// Drives the main window through its layout, colours, fonts, focus, keys, conversion and the
// author link. The application's palette, font and the shared separator are put back after each
// function.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsTitledFixedAndHasOnlyACloseButton();
    void windowIsCentredWithItsOuterSize();
    void controls_data();
    void controls();
    void controlsAreCreatedAndStackedInOrder();
    void separatorLabelCoversTheSeparatorEditor();
    void colours_data();
    void colours();
    void captionsAreReadableOnEveryDesktopPalette_data();
    void captionsAreReadableOnEveryDesktopPalette();
    void darkFaceGivesWayToTheDefaultLightShades_data();
    void darkFaceGivesWayToTheDefaultLightShades();
    void captionsFitTheirBoxesWhateverTheDesktopFont_data();
    void captionsFitTheirBoxesWhateverTheDesktopFont();
    void creatingTheWindowLoadsTheTableBeforeItIsShown();
    void focusStartsInTheInputBox();
    void tabOrder_data();
    void tabOrder();
    void reactivationRestoresTheFocus_data();
    void reactivationRestoresTheFocus();
    void enter_data();
    void enter();
    void commandKeysAreNeverText_data();
    void commandKeysAreNeverText();
    void composedTextIsTyped_data();
    void composedTextIsTyped();
    void escapeClosesTheWindow_data();
    void escapeClosesTheWindow();
    void selectionIsHiddenWithoutFocus_data();
    void selectionIsHiddenWithoutFocus();
    void longLinesWrapAtTheBoxWidth_data();
    void longLinesWrapAtTheBoxWidth();
    void outputBoxIsReadOnlyButCopyable();
    void separatorEditorHasNoLengthLimit();
    void convert_data();
    void convert();
    void megabytePasteConvertsWithoutLoss();
    void authorLinkTakesItsColourFromTheVerdict_data();
    void authorLinkTakesItsColourFromTheVerdict();

private:
    void showAndWait();
    QList<QWidget*> controlsInCreationOrder() const;

    std::unique_ptr<MainWindow> m_window;
    // The palette and font of the desktop, saved once in initTestCase. Tests change both
    // application-wide, and cleanup restores them.
    QPalette m_desktopPalette;
    QFont m_desktopFont;
};

void MainWindowTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
    // Closing a window here must not end the test's own event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    m_desktopPalette = QApplication::palette();
    m_desktopFont = QApplication::font();
}

void MainWindowTest::init()
{
    // Each function gets a new window that is not shown yet. Functions that need it shown call
    // showAndWait.
    Separator = GbkText();
    m_window = std::make_unique<MainWindow>();
}

void MainWindowTest::cleanup()
{
    m_window.reset();
    // Resets the shared separator again after the window is gone, and restores the desktop's
    // palette and font for the next function.
    Separator = GbkText();
    QApplication::setPalette(m_desktopPalette);
    QApplication::setFont(m_desktopFont);
}

void MainWindowTest::showAndWait()
{
    // Waits until the window is active, so that focus and key events reach its controls.
    m_window->showAndActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QList<QWidget*> MainWindowTest::controlsInCreationOrder() const
{
    // The controls in the order the window creates them, which is also their stacking order from
    // bottom to top.
    const MainWindow& w = *m_window;
    return {w.编辑框1, w.编辑框2, w.按钮1, w.编辑框3,     w.标签1,
            w.标签2,   w.按钮2,   w.按钮3, w.超级链接框1, w.标签3};
}

void MainWindowTest::windowIsTitledFixedAndHasOnlyACloseButton()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Pelmora"));
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::Tool)); // a tool window would have no taskbar entry
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
}

void MainWindowTest::windowIsCentredWithItsOuterSize()
{
    const QRect screen = m_window->screen()->geometry();
    // The outer size of 599x444 is centred on the screen with integer division. On an 800x600
    // screen at the origin this gives (100, 78).
    const QPoint centred =
        screen.topLeft() + QPoint((screen.width() - 599) / 2, (screen.height() - 444) / 2);

    // Before it is shown no frame is known: the client area has the outer size.
    QCOMPARE(m_window->geometry(), QRect(centred, QSize(599, 444)));

    showAndWait();
    // The test platform draws a frame, which the client area makes room for.
    const QMargins frame = m_window->windowHandle()->frameMargins();
    // A null margin here would let the checks below pass without any frame being accounted for.
    QVERIFY(!frame.isNull());
    QCOMPARE(m_window->frameGeometry(), QRect(centred, QSize(599, 444)));
    // The client area is the outer size minus the frame on each side.
    QCOMPARE(m_window->size(), QSize(599, 444).shrunkBy(frame));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    // The controls still fit.
    QVERIFY(m_window->width() >= 576);
    QVERIFY(m_window->height() >= 416);
}

void MainWindowTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tabStop");
    QTest::addColumn<bool>("visible");

    // Class names include the namespace, as metaObject reports them.
    const QByteArray edit = "pelmora::MultiLineBox";
    const QByteArray line = "pelmora::LineBox";
    const QByteArray button = "QPushButton";
    const QByteArray label = "pelmora::LabelBox";
    const QByteArray link = "pelmora::HyperlinkBox";
    QTest::newRow("编辑框1") << "编辑框1" << edit << QRect(16, 8, 560, 168) << "" << true << true;
    QTest::newRow("编辑框2") << "编辑框2" << edit << QRect(16, 224, 560, 168) << "" << true << true;
    QTest::newRow("按钮1") << "按钮1" << button << QRect(496, 184, 80, 32) << "转换" << true
                           << true;
    // The separator editor has the same rectangle as 标签2 and starts hidden: it is shown in the
    // label's place when opened.
    QTest::newRow("编辑框3") << "编辑框3" << line << QRect(72, 192, 64, 24) << "" << true << false;
    QTest::newRow("标签1") << "标签1" << label << QRect(16, 192, 56, 24) << "分隔符：" << false
                           << true;
    // A tab stop, the keyboard's way to the separator editor.
    QTest::newRow("标签2") << "标签2" << label << QRect(72, 192, 64, 24) << "无" << true << true;
    QTest::newRow("按钮2") << "按钮2" << button << QRect(352, 184, 72, 32) << "↓复制" << true
                           << true;
    QTest::newRow("按钮3") << "按钮3" << button << QRect(424, 184, 72, 32) << "↑复制" << true
                           << true;
    QTest::newRow("超级链接框1") << "超级链接框1" << link << QRect(496, 392, 72, 16) << "关于作者"
                                 << false << true;
    // The credit line's text comes from kCreditLine, so this row follows any change to it.
    QTest::newRow("标签3") << "标签3" << label << QRect(16, 392, 184, 24) << kCreditLine.toString()
                           << false << true;
}

void MainWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, tabStop);
    QFETCH(bool, visible);

    showAndWait();
    const QWidget* control = m_window->findChild<QWidget*>(name);
    QVERIFY(control);
    // Compared exactly, so a subclass or a different widget type under the same name fails.
    QCOMPARE(QByteArray(control->metaObject()->className()), className);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(shownText(control), text);
    // A tab stop has TabFocus. Any other control takes no focus at all, so neither a click nor the
    // keyboard can move focus there.
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), tabStop);
    QCOMPARE(control->focusPolicy() == Qt::NoFocus, !tabStop);
    // A label is reached by the keyboard only: a click on it opens the editor instead.
    if (qobject_cast<const LabelBox*>(control))
        QVERIFY(!(control->focusPolicy() & Qt::ClickFocus));
    else if (tabStop)
        QCOMPARE(control->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(control->isVisible(), visible);
    QVERIFY(control->isEnabled());
    // Each control's font is the application font as PinnedFont turns it.
    QCOMPARE(control->font(), PinnedFont(QApplication::font()));
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        // No button is a default button, so Enter in a box never presses one. The enter test
        // counts the clicks.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void MainWindowTest::controlsAreCreatedAndStackedInOrder()
{
    // Qt keeps a widget's children in stacking order, bottom first, and new children go on
    // top: so this is the creation order too.
    QList<QWidget*> stacked;
    // children() also holds objects that are not widgets, and only widgets are stacked.
    for (QObject* child : m_window->children()) {
        if (child->isWidgetType())
            stacked << static_cast<QWidget*>(child);
    }
    QCOMPARE(stacked, controlsInCreationOrder());
    QCOMPARE(namesOf(stacked),
             QStringList({"编辑框1", "编辑框2", "按钮1", "编辑框3", "标签1", "标签2", "按钮2",
                          "按钮3", "超级链接框1", "标签3"}));
}

void MainWindowTest::separatorLabelCoversTheSeparatorEditor()
{
    showAndWait();
    m_window->编辑框3->show();
    // Once shown, the editor shares the label's rectangle.
    QCOMPARE(m_window->编辑框3->geometry(), m_window->标签2->geometry());
    const QRect shared = m_window->标签2->geometry();
    // At three points of the shared rectangle the label is the widget hit. It was created after
    // the editor, so it is on top while both are visible.
    for (const QPoint& point : {shared.topLeft(), shared.center(), shared.bottomRight()})
        QCOMPARE(m_window->childAt(point), m_window->标签2);
}

void MainWindowTest::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<bool>("onWhite"); // else on the face colour

    // Boxes draw black text on white. Labels and the link draw on the window's face, black or
    // blue.
    QTest::newRow("编辑框1") << "编辑框1" << QColor(0, 0, 0) << true;
    QTest::newRow("编辑框2") << "编辑框2" << QColor(0, 0, 0) << true;
    QTest::newRow("编辑框3") << "编辑框3" << QColor(0, 0, 0) << true;
    QTest::newRow("标签1") << "标签1" << QColor(0, 0, 0) << false;
    QTest::newRow("标签2") << "标签2" << QColor(0, 0, 0) << false;
    QTest::newRow("标签3") << "标签3" << QColor(0, 0, 255) << false;
    QTest::newRow("超级链接框1") << "超级链接框1" << QColor(0, 0, 255) << false;
}

void MainWindowTest::colours()
{
    QFETCH(QString, name);
    QFETCH(QColor, ink);
    QFETCH(bool, onWhite);

    showAndWait();
    // As the editor opens: it is shown and the label is hidden, so the editor is grabbed with its
    // own look.
    m_window->编辑框3->show();
    m_window->标签2->hide();
    // The three boxes get the same text through the GBK boundary.
    SetText(m_window->编辑框1, GbkText("\xc4\xe3\xba\xc3")); // 你好
    SetText(m_window->编辑框2, GbkText("\xc4\xe3\xba\xc3"));
    SetText(m_window->编辑框3, GbkText("\xc4\xe3\xba\xc3"));
    QWidget* control = m_window->findChild<QWidget*>(name);
    QVERIFY(control);

    QImage image = control->grab().toImage();
    // A text box is grabbed through its viewport, so the frame around it is left out of the image.
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        image = box->viewport()->grab().toImage();
    const QColor background =
        onWhite ? QColor(Qt::white) : QApplication::palette().color(QPalette::Window);
    if (onWhite) {
        // Inside the frame, past the text.
        const QRect inside = image.rect().adjusted(image.width() / 2, 4, -4, -4);
        QCOMPARE(image.copy(inside).pixelColor(inside.width() / 2, inside.height() / 2),
                 background);
    } else {
        // For a caption, the bottom-right corner lies outside the text and must show the window's
        // face.
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), background);
    }
    // The colour that differs most from the background is the text's ink, and it must be near the
    // expected colour.
    const QColor strongest = testing::StrongestInk(image, background);
    QVERIFY2(
        testing::IsNear(strongest, ink),
        qPrintable(QStringLiteral("drawn in %1, expected %2").arg(strongest.name(), ink.name())));
}

void MainWindowTest::captionsAreReadableOnEveryDesktopPalette_data()
{
    QTest::addColumn<QColor>("desktopFace");
    QTest::addColumn<bool>("changedWhileOpen"); // else set before the window is made

    // Faces that dark desktop themes give Qt, a mid grey, and light faces.
    QTest::newRow("Breeze-style dark") << QColor(49, 54, 59) << false;
    QTest::newRow("GTK Adwaita dark") << QColor(50, 50, 50) << false;
    QTest::newRow("adwaita-qt dark") << QColor(53, 53, 53) << false;
    QTest::newRow("black") << QColor(0, 0, 0) << false;
    QTest::newRow("mid grey") << QColor(128, 128, 128) << false;
    QTest::newRow("dark, switched to while open") << QColor(49, 54, 59) << true;
    QTest::newRow("Qt's light face") << QColor(239, 239, 239) << false;
    QTest::newRow("white") << QColor(255, 255, 255) << false;
    QTest::newRow("light grey, switched to while open") << QColor(214, 210, 208) << true;
}

void MainWindowTest::captionsAreReadableOnEveryDesktopPalette()
{
    QFETCH(QColor, desktopFace);
    QFETCH(bool, changedWhileOpen);

    // What a desktop theme hands Qt: its face, and light text on a dark one.
    QPalette desktop(desktopFace);
    // Lightness below 128 counts as a dark face, which gets light text as a dark desktop theme
    // would hand it.
    const bool dark = desktopFace.lightness() < 128;
    desktop.setColor(QPalette::WindowText, dark ? QColor(239, 240, 241) : QColor(Qt::black));
    // A palette set while the window is open tests the window's reaction to a change. One set
    // before the window is made tests its construction.
    if (changedWhileOpen) {
        showAndWait();
        QApplication::setPalette(desktop);
    } else {
        QApplication::setPalette(desktop);
        m_window = std::make_unique<MainWindow>();
        showAndWait();
    }
    QApplication::processEvents();

    // The link's colour after an opening, with the pointer elsewhere.
    HyperlinkBox visitedLink(QStringLiteral("关于作者"), QUrl(), m_window.get());
    visitedLink.setGeometry(m_window->超级链接框1->geometry());
    visitedLink.setVisited(true);
    QCOMPARE(visitedLink.textColor(), QColor(128, 0, 0));

    const std::pair<QWidget*, QColor> captions[] = {
        {m_window->标签1, QColor(0, 0, 0)},   {m_window->标签2, QColor(0, 0, 0)},
        {m_window->标签3, QColor(0, 0, 255)}, {m_window->超级链接框1, QColor(0, 0, 255)},
        {&visitedLink, QColor(128, 0, 0)},
    };
    for (const auto& [caption, ink] : captions) {
        const QImage image = caption->grab().toImage();
        // The far corner is clear of the caption in every one of them.
        const QColor face = image.pixelColor(image.width() - 1, image.height() - 1);
        const QColor drawn = testing::StrongestInk(image, face);
        const QString where = caption->objectName() + QStringLiteral(" on ") + face.name();
        // Up to 8 off in a channel is accepted for the drawn ink, since edge smoothing can lighten
        // it.
        QVERIFY2(testing::IsNear(drawn, ink, 8),
                 qPrintable(where + QStringLiteral(": drawn in ") + drawn.name()));
        // Each caption must reach a contrast ratio of 4.5:1 against the face it is drawn on.
        QVERIFY2(
            ContrastRatio(drawn, face) >= 4.5,
            qPrintable(where + QStringLiteral(": contrast %1").arg(ContrastRatio(drawn, face))));
        // The window around the captions has the same face.
        QCOMPARE(m_window->palette().color(QPalette::Window), face);
    }
    // A face that carries the colours is left as the desktop has it.
    if (CarriesTheCaptionColours(desktopFace))
        QCOMPARE(m_window->palette().color(QPalette::Window), desktopFace);
}

void MainWindowTest::darkFaceGivesWayToTheDefaultLightShades_data()
{
    // Each bit is 1 << the group's enum value. With Active 0, Disabled 1 and Inactive 2, "dark in
    // every group" is 7.
    QTest::addColumn<int>("darkGroups"); // QPalette::ColorGroup bits of the groups with a dark face

    const auto bit = [](QPalette::ColorGroup group) {
        return 1 << int(group);
    };
    QTest::newRow("dark in every group")
        << (bit(QPalette::Active) | bit(QPalette::Inactive) | bit(QPalette::Disabled));
    QTest::newRow("dark only while inactive") << bit(QPalette::Inactive);
    QTest::newRow("dark only when disabled") << bit(QPalette::Disabled);
}

// A desktop face too dark for the captions in any colour group gives way, in every group, to the
// face and the edge shades of a default light desktop: no black inner edge.
void MainWindowTest::darkFaceGivesWayToTheDefaultLightShades()
{
    QFETCH(int, darkGroups);

    // A light palette in which only the groups named by darkGroups get a dark face, light text and
    // a black shadow.
    QPalette desktop(QColor(239, 239, 239));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (darkGroups & (1 << int(group))) {
            desktop.setColor(group, QPalette::Window, QColor(53, 53, 53));
            desktop.setColor(group, QPalette::WindowText, QColor(239, 240, 241));
            desktop.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        }
    }
    QApplication::setPalette(desktop);
    m_window = std::make_unique<MainWindow>();
    showAndWait();

    // Every group is checked, including those that were light: one dark group is enough to replace
    // all three.
    const QPalette palette = m_window->编辑框1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(palette.color(group, QPalette::Window), QColor(239, 239, 239));
        QCOMPARE(palette.color(group, QPalette::WindowText), QColor(0, 0, 0));
        // The edge shades from Shadow through Light must be the default light desktop's, not the
        // desktop's black shadow.
        QCOMPARE(palette.color(group, QPalette::Shadow), QColor(118, 118, 118));
        QCOMPARE(palette.color(group, QPalette::Dark), QColor(159, 159, 159));
        QCOMPARE(palette.color(group, QPalette::Midlight), QColor(202, 202, 202));
        QCOMPARE(palette.color(group, QPalette::Light), QColor(255, 255, 255));
    }
}

void MainWindowTest::captionsFitTheirBoxesWhateverTheDesktopFont_data()
{
    QTest::addColumn<QFont>("desktopFont");

    // Point sizes from small to large, in the desktop's own family.
    for (const int points : {9, 11, 13, 16, 20})
        QTest::addRow("%d pt", points) << QFont(m_desktopFont.family(), points);
    QTest::newRow("16 pt bold") << QFont(m_desktopFont.family(), 16, QFont::Bold);
    QTest::newRow("16 pt monospace") << QFont(QStringLiteral("Monospace"), 16);
    // A font sized in pixels instead of points.
    QTest::newRow("32 px") << [] {
        QFont font;
        font.setPixelSize(32);
        return font;
    }();
}

void MainWindowTest::captionsFitTheirBoxesWhateverTheDesktopFont()
{
    QFETCH(QFont, desktopFont);

    // Set before the window is made, so the window builds its controls with it.
    QApplication::setFont(desktopFont);
    m_window = std::make_unique<MainWindow>();
    showAndWait();

    for (QWidget* caption :
         {static_cast<QWidget*>(m_window->标签1), static_cast<QWidget*>(m_window->标签2),
          static_cast<QWidget*>(m_window->标签3), static_cast<QWidget*>(m_window->超级链接框1)}) {
        // The captions take their family from the desktop, at whatever size the window gives them.
        QCOMPARE(caption->font().family(), desktopFont.family());
        const QString text = shownText(caption);
        // The caption's text must fit the width of its box as measured.
        QVERIFY2(caption->fontMetrics().horizontalAdvance(text) <= caption->width(),
                 qPrintable(caption->objectName()));
        // Ink that reaches an edge of its box has been cut there.
        const QImage image = caption->grab().toImage();
        // Ink bounds are measured against the corner colour, which the caption never covers.
        const QRect ink =
            testing::InkBounds(image, image.pixelColor(image.width() - 1, image.height() - 1));
        QVERIFY2(!ink.isNull(), qPrintable(caption->objectName()));
        // Ink that touches the top, bottom or right edge of the image has been cut by the box.
        QVERIFY2(ink.top() > 0 && ink.bottom() < image.height() - 1 &&
                     ink.right() < image.width() - 1,
                 qPrintable(QStringLiteral("%1: ink %2,%3 to %4,%5 in %6x%7")
                                .arg(caption->objectName())
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.right())
                                .arg(ink.bottom())
                                .arg(image.width())
                                .arg(image.height())));
    }
    for (QPushButton* button : {m_window->按钮1, m_window->按钮2, m_window->按钮3}) {
        // Each button's caption must leave at least 8 pixels of its width free.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 8,
                 qPrintable(button->objectName()));
    }
}

void MainWindowTest::creatingTheWindowLoadsTheTableBeforeItIsShown()
{
    // The window is destroyed before the table is released, so the next window has to load the
    // table itself.
    m_window.reset();
    ReleaseReadingTable();
    // A starting position other than 1, so the check below shows that creating the window set it.
    ScanPosition = 7;
    m_window = std::make_unique<MainWindow>();
    // The table is already loaded and the position reset while the window is still hidden.
    QVERIFY(!m_window->isVisible());
    QCOMPARE(ReadingTable.count(), 6763);
    QCOMPARE(ScanPosition, 1);
}

void MainWindowTest::focusStartsInTheInputBox()
{
    showAndWait();
    // Once shown, focus is in the input box, both boxes are empty, the label shows 无 and the
    // editor is hidden.
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框1);
    QVERIFY(GetText(m_window->编辑框1).empty());
    QVERIFY(GetText(m_window->编辑框2).empty());
    QCOMPARE(m_window->标签2->caption(), QStringLiteral("无"));
    QVERIFY(!m_window->编辑框3->isVisible());
}

void MainWindowTest::tabOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<bool>("editorShown");
    QTest::addColumn<QString>("to");

    // Tab cycles 编辑框1, 编辑框2, 按钮1, 标签2, 按钮2, 按钮3 and back. 标签1, 标签3 and the link are not tab stops.
    QTest::newRow("Tab from 编辑框1") << "编辑框1" << false << false << "编辑框2";
    QTest::newRow("Tab from 编辑框2") << "编辑框2" << false << false << "按钮1";
    QTest::newRow("Tab from 按钮1 reaches the separator label")
        << "按钮1" << false << false << "标签2";
    QTest::newRow("Tab from the separator label") << "标签2" << false << false << "按钮2";
    QTest::newRow("Tab from 按钮2") << "按钮2" << false << false << "按钮3";
    QTest::newRow("Tab from 按钮3 wraps") << "按钮3" << false << false << "编辑框1";
    QTest::newRow("Shift+Tab from 编辑框1 wraps") << "编辑框1" << true << false << "按钮3";
    QTest::newRow("Shift+Tab from 按钮3") << "按钮3" << true << false << "按钮2";
    QTest::newRow("Shift+Tab from 按钮2 reaches the separator label")
        << "按钮2" << true << false << "标签2";
    QTest::newRow("Shift+Tab from the separator label") << "标签2" << true << false << "按钮1";
    QTest::newRow("Shift+Tab from 按钮1") << "按钮1" << true << false << "编辑框2";
    QTest::newRow("Shift+Tab from 编辑框2") << "编辑框2" << true << false << "编辑框1";
    // With the editor shown and the label hidden, the editor takes the label's place in the cycle.
    QTest::newRow("Tab from 按钮1 to the shown editor") << "按钮1" << false << true << "编辑框3";
    QTest::newRow("Tab from the shown editor") << "编辑框3" << false << true << "按钮2";
    QTest::newRow("Shift+Tab from 按钮2 to the shown editor")
        << "按钮2" << true << true << "编辑框3";
}

void MainWindowTest::tabOrder()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(bool, editorShown);
    QFETCH(QString, to);

    showAndWait();
    if (editorShown) {
        // As the editor opens: in the label's place.
        m_window->编辑框3->show();
        m_window->标签2->hide();
    }
    QWidget* start = m_window->findChild<QWidget*>(from);
    start->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    // The text before the key is kept so that a box cannot take the Tab as input unnoticed.
    const QString before = shownText(start);
    if (backwards)
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(start, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(shownText(start), before); // no box took the Tab as text
}

void MainWindowTest::reactivationRestoresTheFocus_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("hiddenMeanwhile");
    QTest::addColumn<QString>("expected");

    QTest::newRow("编辑框2 gets it back") << "编辑框2" << false << "编辑框2";
    QTest::newRow("按钮2 gets it back") << "按钮2" << false << "按钮2";
    // The editor had focus but was hidden while the window was inactive. Focus then goes to 编辑框1
    // instead.
    QTest::newRow("a hidden editor passes it to 编辑框1") << "编辑框3" << true << "编辑框1";
}

void MainWindowTest::reactivationRestoresTheFocus()
{
    QFETCH(QString, focused);
    QFETCH(bool, hiddenMeanwhile);
    QFETCH(QString, expected);

    showAndWait();
    QWidget* control = m_window->findChild<QWidget*>(focused);
    // The separator editor starts hidden and must be shown before it can take focus.
    control->show();
    control->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);

    // Another top-level window takes the activation away from the main window.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The control is hidden while the main window is inactive, before focus comes back.
    if (hiddenMeanwhile)
        control->hide();

    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), expected);
}

void MainWindowTest::enter_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("input"); // 编辑框1 afterwards

    // Shift+Enter is the same line break as Enter, never Qt's line separator U+2028.
    for (const auto& [keyName, key, shift] :
         {std::tuple("Return", Qt::Key_Return, false), std::tuple("Enter", Qt::Key_Enter, false),
          std::tuple("Shift+Return", Qt::Key_Return, true),
          std::tuple("Shift+Enter", Qt::Key_Enter, true)}) {
        // Adds a row named after the key and the control. The control's name and the key with its
        // Shift state are already filled in.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s in %s", keyName, name)
                << QString::fromUtf8(name) << int(key) << shift;
        };
        // Only the input box takes Enter, as a line break after 你好, where the caret is placed.
        row("编辑框1") << "你好\n";
        row("编辑框2") << "你好";
        row("编辑框3") << "你好";
        row("按钮1") << "你好";
        row("按钮2") << "你好";
        row("按钮3") << "你好";
    }
}

void MainWindowTest::enter()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, input);
    QFETCH(bool, shift);

    showAndWait();
    m_window->编辑框1->setPlainText(QStringLiteral("你好"));
    m_window->编辑框1->moveCursor(QTextCursor::End);
    m_window->编辑框2->setPlainText(QStringLiteral("ni"));
    m_window->编辑框3->show();
    m_window->编辑框3->setText(QStringLiteral("-"));
    QSignalSpy clicks1(m_window->按钮1, &QPushButton::clicked);
    QSignalSpy clicks2(m_window->按钮2, &QPushButton::clicked);
    QSignalSpy clicks3(m_window->按钮3, &QPushButton::clicked);
    QWidget* control = m_window->findChild<QWidget*>(focused);
    control->setFocus(Qt::OtherFocusReason);

    // Keypad Enter arrives with KeypadModifier, as from a real keypad.
    Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    QTest::keyClick(control, Qt::Key(key), modifiers);

    QCOMPARE(m_window->编辑框1->toPlainText(), input);
    // One more block than line feeds: "你好\n" gives 2 blocks, a true paragraph break and not a line
    // separator inside a block.
    QCOMPARE(m_window->编辑框1->document()->blockCount(), input.count(u'\n') + 1);
    QCOMPARE(m_window->编辑框2->toPlainText(), QStringLiteral("ni"));
    QCOMPARE(m_window->编辑框3->text(), QStringLiteral("-"));
    // No button is clicked by Enter, whichever control has focus.
    QCOMPARE(clicks1.count() + clicks2.count() + clicks3.count(), 0);
    QCOMPARE(QApplication::focusWidget(), control);
    // Enter does not close the window.
    QVERIFY(m_window->isVisible());
}

void MainWindowTest::commandKeysAreNeverText_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed"); // what the box gains

    const int alt = Qt::AltModifier;
    const int altShift = Qt::AltModifier | Qt::ShiftModifier;
    // Each row gives the key, the text the key event carries, its modifiers, and what the box must
    // gain. Empty means nothing is typed.
    QTest::newRow("Alt+F in 编辑框1") << "编辑框1" << int(Qt::Key_F) << "f" << alt << "";
    QTest::newRow("Alt+Shift+F in 编辑框1") << "编辑框1" << int(Qt::Key_F) << "F" << altShift << "";
    QTest::newRow("Alt+5 in 编辑框1") << "编辑框1" << int(Qt::Key_5) << "5" << alt << "";
    QTest::newRow("Alt+Cyrillic ef in 编辑框1") << "编辑框1" << 0x0424 << "ф" << alt << "";
    QTest::newRow("Alt+X in 编辑框3") << "编辑框3" << int(Qt::Key_X) << "x" << alt << "";
    QTest::newRow("Alt+0 in 编辑框3") << "编辑框3" << int(Qt::Key_0) << "0" << alt << "";
    // Alt with a space or a punctuation mark: a menu's key on many desktops, never text.
    QTest::newRow("Alt+Space in 编辑框1") << "编辑框1" << int(Qt::Key_Space) << " " << alt << "";
    QTest::newRow("Alt+minus in 编辑框1") << "编辑框1" << int(Qt::Key_Minus) << "-" << alt << "";
    QTest::newRow("Alt+period in 编辑框1") << "编辑框1" << int(Qt::Key_Period) << "." << alt << "";
    QTest::newRow("Alt+slash in 编辑框1") << "编辑框1" << int(Qt::Key_Slash) << "/" << alt << "";
    QTest::newRow("Alt+bracket in 编辑框3")
        << "编辑框3" << int(Qt::Key_BracketLeft) << "[" << alt << "";
    QTest::newRow("Alt+Shift+1 in 编辑框1")
        << "编辑框1" << int(Qt::Key_Exclam) << "!" << altShift << "";
    QTest::newRow("Alt+comma in 编辑框1") << "编辑框1" << int(Qt::Key_Comma) << "," << alt << "";
    // Super is the desktop's, with any key.
    const int super = Qt::MetaModifier;
    QTest::newRow("Super+F in 编辑框1") << "编辑框1" << int(Qt::Key_F) << "f" << super << "";
    QTest::newRow("Super+1 in 编辑框1") << "编辑框1" << int(Qt::Key_1) << "1" << super << "";
    QTest::newRow("Super+X in 编辑框3") << "编辑框3" << int(Qt::Key_X) << "x" << super << "";
    QTest::newRow("Super+Shift+F in 编辑框1")
        << "编辑框1" << int(Qt::Key_F) << "F" << (super | int(Qt::ShiftModifier)) << "";
    QTest::newRow("Super+Alt+F in 编辑框3")
        << "编辑框3" << int(Qt::Key_F) << "f" << (super | alt) << "";
    // Keys that are text stay text: plain and shifted keys, AltGr (Qt's group switch), Ctrl+Alt,
    // which is AltGr where a keyboard has none, and what a dead key composes.
    QTest::newRow("F in 编辑框1") << "编辑框1" << int(Qt::Key_F) << "f" << 0 << "f";
    QTest::newRow("Shift+X in 编辑框3")
        << "编辑框3" << int(Qt::Key_X) << "X" << int(Qt::ShiftModifier) << "X";
    QTest::newRow("comma in 编辑框1") << "编辑框1" << int(Qt::Key_Comma) << "," << 0 << ",";
    const int altGr = Qt::GroupSwitchModifier;
    // AltGr arrives as GroupSwitchModifier, and its text must be typed.
    QTest::newRow("AltGr+Q in 编辑框1") << "编辑框1" << int(Qt::Key_At) << "@" << altGr << "@";
    QTest::newRow("AltGr+E in 编辑框3") << "编辑框3" << int(Qt::Key_E) << "€" << altGr << "€";
    const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Ctrl+Alt stands in for AltGr and must type its text too.
    QTest::newRow("Ctrl+Alt+E in 编辑框1") << "编辑框1" << int(Qt::Key_E) << "€" << ctrlAlt << "€";
    QTest::newRow("Ctrl+Alt+Q in 编辑框3") << "编辑框3" << int(Qt::Key_Q) << "@" << ctrlAlt << "@";
    QTest::newRow("Ctrl+Alt+Shift+7 in 编辑框1")
        << "编辑框1" << int(Qt::Key_BraceLeft) << "{" << (ctrlAlt | int(Qt::ShiftModifier)) << "{";
    QTest::newRow("dead acute, then E, in 编辑框1")
        << "编辑框1" << int(Qt::Key_Eacute) << "é" << 0 << "é";
    // A dead key alone carries no text and must add nothing.
    QTest::newRow("dead circumflex alone in 编辑框3")
        << "编辑框3" << int(Qt::Key_Dead_Circumflex) << "" << 0 << "";
}

// Alt with a letter, a digit or a punctuation mark is a mnemonic or nothing, and Super with any
// key is the desktop's. No caption of the window has a mnemonic; a separator that holds "&" is
// shown as it is, so its letter is not one either.
void MainWindowTest::commandKeysAreNeverText()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);

    showAndWait();
    // A separator holding "&" is put on the label, so Alt+X would reach a mnemonic if the label
    // turned the ampersand into one.
    Separator = GbkText("a&x");
    SetText(m_window->标签2, Separator);
    m_window->编辑框1->setPlainText(QStringLiteral("你好"));
    m_window->编辑框1->moveCursor(QTextCursor::End);
    // For the editor, a click on the label opens it, and end(false) puts the caret at the end
    // without selecting.
    if (focused == u"编辑框3") {
        QTest::mouseClick(m_window->标签2, Qt::LeftButton);
        m_window->编辑框3->end(false);
    }
    QWidget* box = m_window->findChild<QWidget*>(focused);
    QCOMPARE(QApplication::focusWidget(), box);
    const QString before = shownText(box);

    // Press and release are sent apart, each with the text, as a keyboard would deliver them.
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QTest::sendKeyEvent(QTest::Release, box, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    // Anything typed is appended at the end, where the caret was placed.
    QCOMPARE(shownText(box), before + typed);
    QCOMPARE(QApplication::focusWidget(), box);
    // The label is hidden only while the editor is open.
    QCOMPARE(m_window->标签2->isVisible(), focused != u"编辑框3");
    // No key started a conversion: the output box stays empty.
    QCOMPARE(m_window->编辑框2->toPlainText(), QString());
}

void MainWindowTest::composedTextIsTyped_data()
{
    QTest::addColumn<QString>("focused");
    QTest::newRow("编辑框1") << "编辑框1";
    QTest::newRow("编辑框3") << "编辑框3";
}

// Compose sequences and input methods hand over their text apart from any key, with Alt or
// Super long released: it goes in.
void MainWindowTest::composedTextIsTyped()
{
    QFETCH(QString, focused);

    showAndWait();
    if (focused == u"编辑框3")
        QTest::mouseClick(m_window->标签2, Qt::LeftButton);
    QWidget* box = m_window->findChild<QWidget*>(focused);
    QCOMPARE(QApplication::focusWidget(), box);
    const QString before = shownText(box);

    // An input method event with only a commit string, and no key event or modifier.
    QInputMethodEvent compose;
    compose.setCommitString(QStringLiteral("ñ"));
    QCoreApplication::sendEvent(box, &compose);

    QCOMPARE(shownText(box), QStringLiteral("ñ") + before);
}

void MainWindowTest::escapeClosesTheWindow_data()
{
    QTest::addColumn<QString>("focused");
    // Every control that takes focus except the label and the link.
    for (const char* name : {"编辑框1", "编辑框2", "编辑框3", "按钮1", "按钮2", "按钮3"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void MainWindowTest::escapeClosesTheWindow()
{
    QFETCH(QString, focused);

    showAndWait();
    m_window->编辑框3->show();
    m_window->编辑框1->setPlainText(QStringLiteral("你好"));
    m_window->编辑框3->setText(QStringLiteral("-"));
    QWidget* control = m_window->findChild<QWidget*>(focused);
    control->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(control, Qt::Key_Escape);

    // Escape hides the window from any focused control.
    QVERIFY(!m_window->isVisible());
}

void MainWindowTest::selectionIsHiddenWithoutFocus_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("编辑框1") << "编辑框1";
    QTest::newRow("编辑框2") << "编辑框2";
}

void MainWindowTest::selectionIsHiddenWithoutFocus()
{
    QFETCH(QString, name);

    showAndWait();
    auto* box = m_window->findChild<QPlainTextEdit*>(name);
    box->setPlainText(QStringLiteral("你好 nihao 你好"));
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    // The highlight colour of the active group, which a focused box uses to draw its selection.
    const QColor highlight = box->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(testing::HasPixel(box->viewport()->grab().toImage(), highlight));

    m_window->按钮1->setFocus(Qt::OtherFocusReason);
    // Moving focus keeps the selection. Only its drawing goes away.
    QVERIFY(box->textCursor().hasSelection());
    const QImage unfocused = box->viewport()->grab().toImage();
    QVERIFY(!testing::HasPixel(unfocused, highlight));
    // The text is still there, drawn as unselected text.
    QVERIFY(testing::IsNear(testing::StrongestInk(unfocused, Qt::white), Qt::black));
}

void MainWindowTest::longLinesWrapAtTheBoxWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    // Each row's text is repeated 8 times, for example 360 characters of "nihao " giving 2880 on
    // one line.
    QTest::newRow("编辑框1, words") << "编辑框1" << QStringLiteral("nihao ").repeated(60);
    QTest::newRow("编辑框1, one long word") << "编辑框1" << QStringLiteral("nihao").repeated(60);
    QTest::newRow("编辑框2, one long word") << "编辑框2" << QStringLiteral("nihao").repeated(60);
    QTest::newRow("编辑框2, hanzi") << "编辑框2" << QStringLiteral("你好").repeated(60);
}

void MainWindowTest::longLinesWrapAtTheBoxWidth()
{
    QFETCH(QString, name);
    QFETCH(QString, line);

    showAndWait();
    auto* box = m_window->findChild<QPlainTextEdit*>(name);
    box->setPlainText(line.repeated(8));
    QApplication::processEvents();
    const QTextLayout* layout = box->document()->firstBlock().layout();
    // One long line must become several, each within the viewport.
    QVERIFY(layout->lineCount() > 1);
    for (int i = 0; i < layout->lineCount(); ++i)
        QVERIFY(layout->lineAt(i).naturalTextWidth() <= box->viewport()->width());
    // No horizontal scroll bar: the text wraps instead. The vertical bar is shown and has a range,
    // so the wrapped lines overflow the box's height.
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QVERIFY(box->verticalScrollBar()->isVisible());
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
}

void MainWindowTest::outputBoxIsReadOnlyButCopyable()
{
    showAndWait();
    QPlainTextEdit* box = m_window->编辑框2;
    // SetText fills the box even though typing into it is refused.
    SetText(box, GbkText("nihao"));
    box->setFocus(Qt::OtherFocusReason);
    // Typing, Backspace and Delete all leave the output unchanged.
    QTest::keyClicks(box, "xyz");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->toPlainText(), QStringLiteral("nihao"));

    QApplication::clipboard()->clear();
    QTest::keySequence(box, QKeySequence::SelectAll);
    QTest::keySequence(box, QKeySequence::Copy);
    // Select All and Copy still work in the read-only box.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("nihao"));
}

void MainWindowTest::separatorEditorHasNoLengthLimit()
{
    // 100000 characters, more than QLineEdit's default maximum length of 32767.
    const std::string separator(100000, '-');
    SetText(m_window->编辑框3, GbkText(separator));
    QCOMPARE(GetText(m_window->编辑框3).bytes(), separator);
}

void MainWindowTest::convert_data()
{
    // Rows with an earlier input convert it first, so the output is non-empty before the
    // conversion that is checked.
    QTest::addColumn<QString>("earlierInput"); // converted first, when not empty
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    QTest::newRow("你好 gives nihao") << "" << QByteArray() << "你好"
                                      << "nihao";
    QTest::newRow("a second conversion replaces the first") << "你好" << QByteArray() << "好"
                                                            << "hao";
    QTest::newRow("an empty input empties the output") << "你好" << QByteArray() << ""
                                                       << "";
    // With "-" as separator, each reading is preceded by it: 你好 gives "-ni-hao".
    QTest::newRow("the separator goes before each reading") << "" << QByteArray("-") << "你好"
                                                            << "-ni-hao";
    // The line breaks and the emoji outside GBK give no reading, and nothing else is added in
    // their place.
    QTest::newRow("line breaks and characters outside GBK give nothing")
        << "" << QByteArray() << "你\n😀好\n"
        << "nihao";
}

void MainWindowTest::convert()
{
    QFETCH(QString, earlierInput);
    QFETCH(QByteArray, separator);
    QFETCH(QString, input);
    QFETCH(QString, output);

    showAndWait();
    if (!earlierInput.isEmpty()) {
        m_window->编辑框1->setPlainText(earlierInput);
        QTest::mouseClick(m_window->按钮1, Qt::LeftButton);
        QVERIFY(!m_window->编辑框2->toPlainText().isEmpty());
    }
    // The separator is set after the earlier conversion, which therefore ran with an empty one.
    Separator = GbkText(separator.toStdString());
    m_window->编辑框1->setPlainText(input);

    QTest::mouseClick(m_window->按钮1, Qt::LeftButton);

    QCOMPARE(m_window->编辑框2->toPlainText(), output);
    // Converting leaves the input as it was.
    QCOMPARE(m_window->编辑框1->toPlainText(), input);
}

void MainWindowTest::megabytePasteConvertsWithoutLoss()
{
    // 啊 is the first line of the table, which keeps the scan short; 你, 好 and 齄 are further
    // in, and the emoji is outside GBK.
    QString pasted = QStringLiteral("你好");
    QString expected = QStringLiteral("nihao");
    // 你好 is 4 GBK bytes. Each added line "啊a啊\n" is 6: two hanzi at 2 bytes each, plus one byte
    // each for the letter and the line feed.
    qsizetype gbkBytes = 4;
    // Runs until 4 + 6n reaches 1048576, which takes n = 174762 lines.
    while (gbkBytes < 1024 * 1024) {
        pasted += QStringLiteral("啊a啊\n");
        // Only the two hanzi of a line give readings; the letter and the line feed give nothing.
        expected += QStringLiteral("aa");
        gbkBytes += 6;
    }
    pasted += QStringLiteral("😀齄");
    expected += QStringLiteral("zha");

    showAndWait();
    QApplication::clipboard()->setText(pasted);
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框1);
    QTest::keySequence(m_window->编辑框1, QKeySequence::Paste);
    QCOMPARE(m_window->编辑框1->toPlainText(), pasted);
    // The text held by the box must be over a megabyte in GBK, so nothing was cut off at the
    // paste.
    QVERIFY(TextLength(GetText(m_window->编辑框1)) > 1024 * 1024);

    QTest::mouseClick(m_window->按钮1, Qt::LeftButton);

    QCOMPARE(m_window->编辑框1->toPlainText(), pasted);
    QCOMPARE(m_window->编辑框2->toPlainText(), expected);
}

void MainWindowTest::authorLinkTakesItsColourFromTheVerdict_data()
{
    // Each press gets a verdict in turn. The colour is checked after the last one.
    QTest::addColumn<QList<bool>>("verdicts"); // one per press: whether the page was opened
    QTest::addColumn<QColor>("colour"); // with the pointer elsewhere

    const QColor normal(0, 0, 255);
    const QColor visited(128, 0, 0);
    QTest::newRow("opened") << QList<bool>({true}) << visited;
    QTest::newRow("failed") << QList<bool>({false}) << normal;
    QTest::newRow("opened, then failed") << QList<bool>({true, false}) << normal;
    QTest::newRow("failed, then opened") << QList<bool>({false, true}) << visited;
}

// The press asks for the about page and returns; the colour changes only with the verdict.
void MainWindowTest::authorLinkTakesItsColourFromTheVerdict()
{
    QFETCH(QList<bool>, verdicts);
    QFETCH(QColor, colour);

    showAndWait();
    auto* opener = new ControlledOpener;
    m_window->setLinkOpener(opener);
    HyperlinkBox* link = m_window->超级链接框1;
    QList<QUrl> asked;
    for (const bool opened : verdicts) {
        // The pointer is moved onto the link before the press, as for a real click.
        QTest::mouseMove(link, link->rect().center());
        QTest::mousePress(link, Qt::LeftButton);
        QTest::mouseRelease(link, Qt::LeftButton);
        // Each press asks for the about page once, and the opener's list must grow by exactly that
        // address.
        asked << AboutPageUrl();
        QCOMPARE(opener->opened, asked);
        // The pointer leaves the link, so any hover colour does not affect the comparison.
        QTest::mouseMove(m_window.get(), QPoint(5, 5));
        const QColor before = link->textColor();
        QApplication::processEvents();
        // After the press, with events processed, the colour is still the same: it waits for the
        // verdict.
        QCOMPARE(link->textColor(), before);

        // The verdict arrives only now, after the press has returned.
        opener->decide(opened);
        // Waited for, then compared, so that a failure shows both values.
        static_cast<void>(QTest::qWaitFor([&] { return link->isVisited() == opened; }));
        QCOMPARE(link->isVisited(), opened);
    }
    // The final colour follows the last verdict only: visited after an opening, normal after a
    // failure.
    QCOMPARE(link->textColor(), colour);
    // Pressing the link leaves focus in the input box.
    QCOMPARE(QApplication::focusWidget(), m_window->编辑框1);
}

} // namespace pelmora

QTEST_MAIN(pelmora::MainWindowTest)
#include "main_window_test.moc"
