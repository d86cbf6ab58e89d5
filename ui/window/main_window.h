// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelmora {

class HyperlinkBox;
class LabelBox;
class LinkOpener;

// The one window of the program, 窗口: the input box above, the output box below, the
// separator and the buttons between them, and the credit line and the author link at the
// bottom.
//
// Its outer size, frame included, is 599 x 444 and it cannot be resized; it is centred on the
// screen when it is first shown. Where a window manager adds a frame, the client area shrinks by
// that frame once its size is known, but never below the 576 x 416 that the controls need: a
// thicker frame makes the window larger instead. A later change of the frame leaves the frame's
// top-left corner where it is. Creating the window loads the reading table, before the window is
// ever shown.
//
// The captions keep their colours and the layout its pixel sizes on any desktop: a face too
// dark for the captions gives way to a light one, and the font is the desktop's family at the
// size the layout was made for (see DesktopLook). Every edit box has a sunken edge.
//
// Tab and Shift+Tab cycle 编辑框1, 编辑框2, 按钮1, 标签2, 按钮2 and 按钮3 (编辑框3 in the
// label's place while it is shown); Space, Enter or F2 on 标签2 open the separator editor as a
// click does. Enter and Shift+Enter make a line break in 编辑框1 and do nothing anywhere else; Esc
// closes the window from any control; Alt with a letter or a digit does nothing. When the window is
// activated again, the control that had the focus gets it back, or 编辑框1 when that control has
// been hidden meanwhile.
//
// Releasing the left mouse button over the separator label opens the separator editor in its
// place, also when the press began on the window's background, never when a button or a box
// had it; any loss of focus by the editor closes it and stores the separator, except to the
// editor's own context menu. Buttons take the focus at the press, so a click on "转换" while the
// editor is open converts with the separator just typed. "↓复制" and "↑复制" copy the whole
// output or input box to the clipboard.
//
// Pressing the author link starts opening the about page and returns; the link turns to the
// visited colour once the page has been opened, or back to the normal one when it could not be.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kOuterSize {599, 444};
    // The client area that holds every control: 编辑框1's right edge, 标签3's bottom edge.
    static constexpr QSize kMinimumClientSize {576, 416};

    MainWindow();
    ~MainWindow() override;

    // Shows the window in its normal state and makes it the active window.
    void showAndActivate();

    // Opens the author link's page from now on, instead of the desktop's own program through a
    // LinkOpener; the window takes it over. An opening the former opener had under way is
    // dropped, verdict and all.
    void setLinkOpener(LinkOpener* opener);

    // The controls, in creation order: each is stacked above the ones before it and follows
    // them in the focus chain. Public, like the members of a form that Qt Designer generates,
    // so that handlers and tests name them as everywhere else.
    QPlainTextEdit* const 编辑框1;
    QPlainTextEdit* const 编辑框2;
    QPushButton* const 按钮1;
    // The separator editor: hidden except while the separator is being edited.
    QLineEdit* const 编辑框3;
    LabelBox* const 标签1;
    LabelBox* const 标签2;
    QPushButton* const 按钮2;
    QPushButton* const 按钮3;
    HyperlinkBox* const 超级链接框1;
    LabelBox* const 标签3;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // 窗口, created: all controls exist and the window is not yet visible.
    void onCreated();
    // 按钮1, clicked.
    void onConvertClicked();
    // 按钮2 and 按钮3, clicked.
    void onCopyOutputClicked();
    void onCopyInputClicked();
    // 超级链接框1, pressed, and the verdict on opening its page.
    void onLinkPressed();
    void onLinkOpened(bool opened);

    LinkOpener* m_linkOpener = nullptr;
    // Whether the left button's press under way reached the window itself rather than a
    // control that holds the mouse.
    bool m_leftPressOnBackground = false;
};

} // namespace pelmora
