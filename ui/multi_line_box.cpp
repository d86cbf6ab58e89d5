// SPDX-License-Identifier: MIT
#include "ui/multi_line_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace pelmora {
namespace {

// Whether a source offers anything at all. Qt 6.4 reads the first of its formats without
// looking whether there is one: with no owner of the clipboard, or an owner that went away or
// did not answer in time, there is none.
bool offersData(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}

bool hasSource(QClipboard::Mode mode)
{
    return offersData(QGuiApplication::clipboard()->mimeData(mode));
}

} // namespace

bool MultiLineBox::canInsertFromMimeData(const QMimeData* source) const
{
    return offersData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void MultiLineBox::insertFromMimeData(const QMimeData* source)
{
    if (offersData(source))
        QPlainTextEdit::insertFromMimeData(source);
}

void MultiLineBox::keyPressEvent(QKeyEvent* event)
{
    // The toolkit's key handling pastes without asking the box first.
    if (event->matches(QKeySequence::Paste) && !isReadOnly() && !hasSource(QClipboard::Clipboard)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineBox::mouseReleaseEvent(QMouseEvent* event)
{
    // So does its middle click, from the selection, where the system has one.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection() && !hasSource(QClipboard::Selection)) {
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

} // namespace pelmora
