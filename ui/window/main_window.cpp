// SPDX-License-Identifier: MIT
#include "ui/window/main_window.h"

#include <climits>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/reading_table.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/document_conversion.h"
#include "ui/boundary/handler_boundary.h"
#include "ui/desktop/about_page.h"
#include "ui/desktop/desktop_look.h"
#include "ui/desktop/frame_fitter.h"
#include "ui/desktop/link_opener.h"
#include "ui/widgets/hyperlink_box.h"
#include "ui/widgets/label_box.h"
#include "ui/widgets/line_box.h"
#include "ui/widgets/multi_line_box.h"
#include "ui/widgets/sunken_edge.h"
#include "ui/widgets/text_key_filter.h"
#include "ui/widgets/wrapping_layout.h"
#include "ui/window/clipboard_copy.h"
#include "ui/window/credits.h"
#include "ui/window/separator.h"
#include "ui/window/separator_editor.h"

namespace pelmora {
namespace {

// A title bar with the system menu and the close button; no minimise, no maximise.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

template<class Control>
Control* place(Control* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(geometry);
    return control;
}

// Black on white; the selection is drawn only while the box has the focus, since the
// boxes paint an unfocused selection with the inactive colours.
void setBoxColours(QWidget* box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    box->setPalette(palette);
}

QPlainTextEdit* createTextBox(QWidget* window, const char* name, const QRect& geometry,
                              bool readOnly)
{
    auto* box = place(new MultiLineBox(window), name, geometry);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long lines wrap at the box's width, by words; a word longer than the box breaks
    // anywhere instead of running out of sight.
    UseWrappingLayout(box);
    box->setTabChangesFocus(true);
    box->setFocusPolicy(Qt::StrongFocus);
    if (readOnly) {
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    setBoxColours(box);
    SunkenEdge::addTo(box);
    return box;
}

QLineEdit* createLineBox(QWidget* window, const char* name, const QRect& geometry)
{
    auto* box = place(new LineBox(window), name, geometry);
    box->setMaxLength(INT_MAX);
    SunkenEdge::addTo(box);
    setBoxColours(box);
    return box;
}

QPushButton* createButton(QWidget* window, const char* name, const QRect& geometry,
                          const QString& caption)
{
    // Keeps its default focus policy: the focus moves at the press, so a control that loses
    // it has its say before the click at the release.
    auto* button = place(new QPushButton(caption, window), name, geometry);
    // A press that does not come from the mouse or the keyboard (assistive technology presses
    // the button directly) moves the focus too, so that the separator editor is closed and its
    // separator stored before the click, as with a mouse.
    QObject::connect(button, &QPushButton::pressed, button,
                     [button] { button->setFocus(Qt::OtherFocusReason); });
    // No default button: Enter presses none of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

LabelBox* createLabel(QWidget* window, const char* name, const QRect& geometry,
                      const QString& caption, const QColor& colour)
{
    auto* label = place(new LabelBox(window), name, geometry);
    label->setCaption(caption);
    label->setTextColor(colour);
    return label;
}

} // namespace

MainWindow::MainWindow()
    : QWidget(nullptr, kWindowFlags)
    , 编辑框1(createTextBox(this, "编辑框1", {16, 8, 560, 168}, false))
    , 编辑框2(createTextBox(this, "编辑框2", {16, 224, 560, 168}, true))
    , 按钮1(createButton(this, "按钮1", {496, 184, 80, 32}, QStringLiteral("转换")))
    , 编辑框3(createLineBox(this, "编辑框3", {72, 192, 64, 24}))
    , 标签1(createLabel(this, "标签1", {16, 192, 56, 24}, QStringLiteral("分隔符："), Qt::black))
    , 标签2(createLabel(this, "标签2", {72, 192, 64, 24}, QStringLiteral("无"), Qt::black))
    , 按钮2(createButton(this, "按钮2", {352, 184, 72, 32}, QStringLiteral("↓复制")))
    , 按钮3(createButton(this, "按钮3", {424, 184, 72, 32}, QStringLiteral("↑复制")))
    , 超级链接框1(place(new HyperlinkBox(QStringLiteral("关于作者"), AboutPageUrl(), this),
                        "超级链接框1", {496, 392, 72, 16}))
    , 标签3(createLabel(this, "标签3", {16, 392, 184, 24}, kCreditLine.toString(), Qt::blue))
{
    setWindowTitle(QStringLiteral("Pelmora"));
    new DesktopLook(this);
    new FrameFitter(this, kOuterSize, kMinimumClientSize);

    // Shown only while the separator is edited, so that it never holds the focus unseen.
    编辑框3->hide();
    // The keyboard's way to the separator: the label takes the editor's place in the tab order
    // (it follows 按钮1 in creation order), and Space, Enter or F2 open the editor.
    标签2->setFocusPolicy(Qt::TabFocus);

    // What assistive technology announces for the controls without a caption of their own.
    // The labels and the link are named by their captions; the separator's label says what
    // its caption is the value of.
    编辑框1->setAccessibleName(QStringLiteral("输入文字"));
    编辑框2->setAccessibleName(QStringLiteral("拼音结果"));
    QString separatorName = 标签1->caption();
    if (separatorName.endsWith(u'：'))
        separatorName.chop(1);
    编辑框3->setAccessibleName(separatorName);
    标签2->setAccessibleDescription(separatorName);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(按钮1, &QPushButton::clicked, this, AtHandlerBoundary([this] { onConvertClicked(); }));
    connect(按钮2, &QPushButton::clicked, this,
            AtHandlerBoundary([this] { onCopyOutputClicked(); }));
    connect(按钮3, &QPushButton::clicked, this,
            AtHandlerBoundary([this] { onCopyInputClicked(); }));
    connect(标签2, &LabelBox::leftButtonReleased, this,
            AtHandlerBoundary([this] { OpenSeparatorEditor(编辑框3, 标签2); }));
    connect(超级链接框1, &HyperlinkBox::pressed, this,
            AtHandlerBoundary([this] { onLinkPressed(); }));
    setLinkOpener(new LinkOpener(this));
    // The editor's loss of focus is seen here, during the focus change itself.
    编辑框3->installEventFilter(this);
    auto* keys = new TextKeyFilter(this);
    for (QWidget* box : {static_cast<QWidget*>(编辑框1), static_cast<QWidget*>(编辑框2),
                         static_cast<QWidget*>(编辑框3)})
        box->installEventFilter(keys);

    onCreated();
}

MainWindow::~MainWindow()
{
    // The base class destroys the controls, and moves the focus while it does, after this
    // object has stopped being a MainWindow: no handler of this class may run then.
    编辑框3->removeEventFilter(this);
    disconnect(标签2, nullptr, this, nullptr);
    disconnect(m_linkOpener, nullptr, this, nullptr);
}

void MainWindow::setLinkOpener(LinkOpener* opener)
{
    if (m_linkOpener) {
        disconnect(m_linkOpener, nullptr, this, nullptr);
        m_linkOpener->deleteLater();
    }
    m_linkOpener = opener;
    m_linkOpener->setParent(this);
    connect(m_linkOpener, &LinkOpener::finished, this,
            [this](bool opened) noexcept { RunHandler([this, opened] { onLinkOpened(opened); }); });
}

void MainWindow::showAndActivate()
{
    showNormal();
    raise();
    activateWindow();
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Qt would hand the focus of a control hidden meanwhile to the next tab stop.
        QWidget* last = focusWidget();
        if (last && last != this && !last->isVisible())
            编辑框1->setFocus(Qt::ActiveWindowFocusReason);
        // The focus moved away from the editor while the window was inactive (an assistive
        // technology can open the editor and move the focus before the window is ever
        // active): the editor never had the focus and so never hears it go.
        if (编辑框3->isVisible() && focusWidget() != 编辑框3)
            RunHandler([this] { CloseSeparatorEditor(编辑框3, 标签2); });
    }
    return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == 编辑框3 && event->type() == QEvent::FocusOut &&
        EndsSeparatorEditing(编辑框3, *static_cast<QFocusEvent*>(event)))
        RunHandler([this] { CloseSeparatorEditor(编辑框3, 标签2); });
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // Only a press that reached the window itself: on its background, or on a label that
    // ignores it. A control that takes a press holds the mouse until the release.
    if (event->button() == Qt::LeftButton)
        m_leftPressOnBackground = true;
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press on the background lets the release land here, wherever it happens: over the
    // separator label it counts as a release over the label. A button that had the press
    // passes its release on here too once the pointer has left it; that one is the button's,
    // and opens nothing.
    const bool leftRelease = event->button() == Qt::LeftButton;
    const bool pressedHere = leftRelease && std::exchange(m_leftPressOnBackground, false);
    if (pressedHere && 标签2->isVisible() &&
        标签2->geometry().contains(event->position().toPoint())) {
        RunHandler([this] { OpenSeparatorEditor(编辑框3, 标签2); });
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::onCreated()
{
    LoadReadingTable();
}

void MainWindow::onConvertClicked()
{
    // A click takes the focus at its press, which ends the separator's editing before the
    // click arrives here; a press that takes no focus (an assistive technology's action)
    // ends it here, as the click would have.
    if (编辑框3->isVisible()) {
        按钮1->setFocus(Qt::OtherFocusReason);
        CloseSeparatorEditor(编辑框3, 标签2);
    }
    SetText(编辑框2, GbkText());
    // Get text, ConvertText and set text, a piece of the input at a time, so that a large text
    // is never held whole in more forms than the two boxes' own.
    ConvertDocumentText(*编辑框1->document(), *编辑框2->document(), Separator, ReadingTable);
    编辑框2->moveCursor(QTextCursor::Start);
}

void MainWindow::onCopyOutputClicked()
{
    CopyTextToClipboard(GetText(编辑框2));
}

void MainWindow::onCopyInputClicked()
{
    CopyTextToClipboard(GetText(编辑框1));
}

void MainWindow::onLinkPressed()
{
    m_linkOpener->open(超级链接框1->target());
}

void MainWindow::onLinkOpened(bool opened)
{
    超级链接框1->setVisited(opened);
}

} // namespace pelmora
