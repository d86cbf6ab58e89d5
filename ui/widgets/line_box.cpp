// SPDX-License-Identifier: MIT
#include "ui/widgets/line_box.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>

#include "ui/widgets/pasted_text.h"

namespace pelmora {
namespace {

// A menu entry as the toolkit writes it: its own translated caption, the shortcut after a tab
// where the desktop shows shortcuts in context menus, the theme's icon where there is one.
QAction* addEntry(QMenu* menu, const QString& caption, QKeySequence::StandardKey keys,
                  const char* icon, bool enabled)
{
    QString text = caption;
    if (keys != QKeySequence::UnknownKey &&
        !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        text += u'\t' + QKeySequence(keys).toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(text);
    const QString iconName = QString::fromLatin1(icon);
    if (QIcon::hasThemeIcon(iconName))
        action->setIcon(QIcon::fromTheme(iconName));
    action->setEnabled(enabled);
    return action;
}

// The drag's data as the toolkit's own drag handling checks it: it takes "text/plain" alone
// for text, while a drop reads "text/plain;charset=utf-8" as readily.
class PlainTextClaim : public QMimeData
{
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override
    {
        return format == QLatin1String("text/plain");
    }
};

} // namespace

QMenu* LineBox::createContextMenu()
{
    // The toolkit's own menu reads the clipboard's whole text, format after format, only to
    // grey its Paste: from an owner that does not answer that is one wait for each.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
    if (editable) {
        connect(addEntry(menu, QLineEdit::tr("&Undo"), QKeySequence::Undo, "edit-undo",
                         isUndoAvailable()),
                &QAction::triggered, this, &QLineEdit::undo);
        connect(addEntry(menu, QLineEdit::tr("&Redo"), QKeySequence::Redo, "edit-redo",
                         isRedoAvailable()),
                &QAction::triggered, this, &QLineEdit::redo);
        menu->addSeparator();
        connect(addEntry(menu, QLineEdit::tr("Cu&t"), QKeySequence::Cut, "edit-cut", selected),
                &QAction::triggered, this, &QLineEdit::cut);
    }
    connect(addEntry(menu, QLineEdit::tr("&Copy"), QKeySequence::Copy, "edit-copy", selected),
            &QAction::triggered, this, &QLineEdit::copy);
    if (editable) {
        const bool offered = OffersText(QGuiApplication::clipboard()->mimeData());
        connect(addEntry(menu, QLineEdit::tr("&Paste"), QKeySequence::Paste, "edit-paste", offered),
                &QAction::triggered, this, &LineBox::pasteText);
        connect(addEntry(menu, QLineEdit::tr("Delete"), QKeySequence::UnknownKey, "edit-delete",
                         hasSelectedText()),
                &QAction::triggered, this, &QLineEdit::del);
    }
    menu->addSeparator();
    const bool allSelected = selectedText().size() == text().size();
    connect(addEntry(menu, QLineEdit::tr("Select All"), QKeySequence::SelectAll, "select-all",
                     !text().isEmpty() && !allSelected),
            &QAction::triggered, this, &QLineEdit::selectAll);
    return menu;
}

void LineBox::pasteText()
{
    if (!isReadOnly())
        insertPasted(PastedText(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)));
}

void LineBox::insertPasted(const QString& text)
{
    // Nothing offered leaves the box as it was, the selection included.
    if (!text.isNull())
        insert(text);
}

void LineBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            insertPasted(
                PastedText(QGuiApplication::clipboard()->mimeData(PasteKeySource(*event))));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the system has one; the press has already
    // put the caret where it was clicked.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        if (!isReadOnly()) {
            const QString text = PastedText(clipboard->mimeData(QClipboard::Selection));
            if (!text.isNull()) {
                deselect();
                insertPasted(text);
            }
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineBox::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void LineBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!OffersText(event->mimeData())) {
        event->ignore();
        return;
    }
    // The toolkit's handling moves the caret with the pointer; it is shown data that it takes
    // for text.
    PlainTextClaim claim;
    QDragMoveEvent move(event->position().toPoint(), event->possibleActions(), &claim,
                        event->buttons(), event->modifiers());
    QLineEdit::dragMoveEvent(&move);
    if (move.isAccepted())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LineBox::dropEvent(QDropEvent* event)
{
    if (!OffersText(event->mimeData())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

} // namespace pelmora
