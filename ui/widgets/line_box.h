// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

class QMenu;

namespace pelmora {

// The one-line edit box, 编辑框3. It takes text from the clipboard, the selection and drops by
// the rule of OffersText, as the multi-line boxes do, whichever way the paste comes: Ctrl+V or
// Shift+Insert, the middle mouse button (the selection, at the place clicked), the context
// menu's Paste (greyed where the clipboard offers no text) or a drop. Each paste asks an owner
// of the clipboard that does not answer once, not once for every format the toolkit tries.
class LineBox : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // The box's context menu, made as the toolkit makes its own (the same entries, captions
    // and shortcuts), except that its Paste follows the box's rule. It belongs to the caller
    // and is a child of the box.
    QMenu* createContextMenu();

    // Inserts the clipboard's text in place of the selection, if the clipboard offers text.
    void pasteText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void insertPasted(const QString& text);
};

} // namespace pelmora
