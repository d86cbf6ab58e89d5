// SPDX-License-Identifier: MIT
#include "ui/widgets/multi_line_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "ui/widgets/pasted_text.h"

namespace pelmora {

bool MultiLineBox::canInsertFromMimeData(const QMimeData* source) const
{
    // The toolkit's own check reads the whole text, and takes it only as "text/plain"; a paste
    // then reads it in either form. One rule decides for every way in.
    return !isReadOnly() && OffersText(source);
}

void MultiLineBox::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    const QString text = PastedText(source);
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
        insertFromMimeData(QGuiApplication::clipboard()->mimeData(PasteKeySource(*event)));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineBox::mouseMoveEvent(QMouseEvent* event)
{
    // The toolkit's auto-scroll timer sends the box moves of its own that say the left button
    // is held, whether it is or not. A drag of the selection starts inside such a move as
    // readily as inside a real one, and takes the button's release for itself: the box never
    // sees it, so without this the timer went on, and started a new drag every tenth of a
    // second that every later click dropped.
    const auto leftHeld = [] {
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    };
    if (event->buttons().testFlag(Qt::LeftButton) && !leftHeld()) {
        endUnseenRelease(*event);
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
    if (event->buttons().testFlag(Qt::LeftButton) && !leftHeld())
        endUnseenRelease(*event);
}

void MultiLineBox::endUnseenRelease(const QMouseEvent& move)
{
    // The release the box missed: it stops the auto-scroll timer and forgets the press.
    const QTextCursor kept = textCursor();
    const int scrolled = verticalScrollBar()->value();
    QMouseEvent release(QEvent::MouseButtonRelease, move.position(), move.scenePosition(),
                        move.globalPosition(), Qt::LeftButton, Qt::NoButton, move.modifiers());
    QPlainTextEdit::mouseReleaseEvent(&release);
    setTextCursor(kept);
    verticalScrollBar()->setValue(scrolled);
}

void MultiLineBox::mouseReleaseEvent(QMouseEvent* event)
{
    // So does its middle click, which pastes the selection where the system has one, at the
    // place clicked.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        const QMimeData* source = clipboard->mimeData(QClipboard::Selection);
        const QString text = PastedText(source);
        if (!text.isNull()) {
            QTextCursor cursor = cursorForPosition(event->position().toPoint());
            cursor.insertText(text);
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

} // namespace pelmora
