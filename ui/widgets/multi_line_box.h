// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace pelmora {

// The multi-line edit box, 编辑框1 and 编辑框2. A paste that finds nothing to paste (no owner
// of the clipboard or of the selection, an owner that went away or never answered, data of no
// text type) leaves the box as it was, whether it comes from the keyboard (Ctrl+V,
// Shift+Insert), the middle mouse button, the context menu or a drop. Qt 6.4 reads through a
// null pointer when the clipboard offers no format at all.
class MultiLineBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace pelmora
