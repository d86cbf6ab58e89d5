// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace pelmora {

// The multi-line edit box, 编辑框1 and 编辑框2. It takes text by the rule of OffersText
// whichever way a paste comes: the keyboard (Ctrl+V, Shift+Insert), the middle mouse button,
// the context menu (whose Paste is greyed where the clipboard offers no text) or a drop. A
// paste that finds nothing to paste (no owner of the clipboard or of the selection, an owner
// that went away or never answered, data of no text type) leaves the box as it was; Qt 6.4
// reads through a null pointer when the clipboard offers no format at all.
//
// A drag of selected text starts once and ends with the release of the button, wherever the
// pointer went meanwhile; the box's auto-scroll, which keeps moving the selection while the
// pointer is outside the box, never starts another.
class MultiLineBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Ends the press of the left button that the box still takes to be held, after its release
    // went elsewhere (to a drag), keeping the cursor and the selection as they are.
    void endUnseenRelease(const QMouseEvent& move);
};

} // namespace pelmora
