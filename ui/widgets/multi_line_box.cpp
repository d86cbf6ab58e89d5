// SPDX-License-Identifier: MIT
#include "ui/widgets/multi_line_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

namespace pelmora {
namespace {

// Whether a source offers anything at all. Qt 6.4 reads the first of its formats without
// looking whether there is one: with no owner of the clipboard, or an owner that went away or
// did not answer in time, there is none.
bool offersData(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}

} // namespace

bool MultiLineBox::canInsertFromMimeData(const QMimeData* source) const
{
    return offersData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void MultiLineBox::insertFromMimeData(const QMimeData* source)
{
    if (!offersData(source) || isReadOnly())
        return;
    const QString text = source->text();
    if (text.isNull())
        return;
    // Straight into the document, not through a copy of it: bench/large_input.sh, "lines".
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MultiLineBox::keyPressEvent(QKeyEvent* event)
{
    // The toolkit's own key handling pastes without asking the box whether there is anything to
    // paste, nor letting it insert the text.
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        insertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineBox::mouseReleaseEvent(QMouseEvent* event)
{
    // So does its middle click, which pastes the selection where the system has one, at the
    // place clicked.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        const QMimeData* source = clipboard->mimeData(QClipboard::Selection);
        if (offersData(source)) {
            setTextCursor(cursorForPosition(event->position().toPoint()));
            insertFromMimeData(source);
        }
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

} // namespace pelmora
