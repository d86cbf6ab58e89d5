// SPDX-License-Identifier: MIT
#include "ui/desktop/accessibility.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/widgets/hyperlink_box.h"
#include "ui/widgets/label_box.h"

namespace pelmora {
namespace {

// What every self-painted control shares: a name from its caption unless the window gave it
// one, and at most the one action that the mouse can do on it.
class CaptionedControl : public QAccessibleWidget
{
public:
    CaptionedControl(QWidget* control, QAccessible::Role role)
        : QAccessibleWidget(control, role)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return caption();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (canBePressed())
            names << pressAction();
        if (widget()->focusPolicy() & Qt::TabFocus)
            names << setFocusAction();
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && canBePressed())
            press();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction() && canBePressed())
            return pressKeys();
        return {};
    }

protected:
    virtual QString caption() const = 0;
    virtual bool canBePressed() const = 0;
    virtual void press() = 0;
    // The keys that press it while it has the focus; none where it takes no focus.
    virtual QStringList pressKeys() const { return {}; }
};

class LabelBoxInterface : public CaptionedControl
{
public:
    explicit LabelBoxInterface(LabelBox* label)
        : CaptionedControl(label, QAccessible::StaticText)
    { }

    // A label that the keyboard reaches and presses is a button to a screen reader, which
    // then says that it can be pressed and how.
    QAccessible::Role role() const override
    {
        return isKeyboardButton() ? QAccessible::Button : QAccessible::StaticText;
    }

protected:
    LabelBox* label() const { return static_cast<LabelBox*>(widget()); }
    QString caption() const override { return label()->caption(); }
    bool canBePressed() const override { return label()->isClickable(); }
    void press() override { label()->click(); }
    QStringList pressKeys() const override
    {
        if (!isKeyboardButton())
            return {};
        return {QKeySequence(Qt::Key_Space).toString(), QKeySequence(Qt::Key_Return).toString(),
                QKeySequence(Qt::Key_F2).toString()};
    }

private:
    bool isKeyboardButton() const
    {
        return canBePressed() && (label()->focusPolicy() & Qt::TabFocus);
    }
};

class HyperlinkBoxInterface : public CaptionedControl
{
public:
    explicit HyperlinkBoxInterface(HyperlinkBox* link)
        : CaptionedControl(link, QAccessible::Link)
    { }

    QString text(QAccessible::Text t) const override
    {
        // A screen reader reads the description after the name: where the link leads.
        if (t == QAccessible::Description || t == QAccessible::Value)
            return link()->target().toDisplayString();
        return CaptionedControl::text(t);
    }

    // Visited ("traversed") once a press has opened the target, as its colour shows.
    QAccessible::State state() const override
    {
        QAccessible::State state = CaptionedControl::state();
        state.traversed = link()->isVisited();
        return state;
    }

protected:
    HyperlinkBox* link() const { return static_cast<HyperlinkBox*>(widget()); }
    QString caption() const override { return link()->caption(); }
    bool canBePressed() const override { return true; }
    void press() override { link()->press(); }
};

// A multi-line box as Qt describes it, text and selection and caret, except that a read-only box
// offers no editing: Qt's own description lets assistive technology insert, delete, cut, paste
// and replace the whole text of a box that says it is read-only.
class TextBoxInterface : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxInterface(QPlainTextEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return editable() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = !editable();
        state.editable = editable();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (editable())
            box()->setPlainText(text);
    }

    // Selection and caret: the box's own cursor.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = box()->textCursor();
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = box()->textCursor();
        cursor.clearSelection();
        box()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        box()->setTextCursor(range(startOffset, endOffset));
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        box()->setTextCursor(range(position, position));
    }

    QString text(int startOffset, int endOffset) const override
    {
        return range(startOffset, endOffset)
            .selectedText()
            .replace(QChar::ParagraphSeparator, u'\n');
    }
    int characterCount() const override
    {
        QTextCursor end(box()->document());
        end.movePosition(QTextCursor::End);
        return end.position();
    }

    QRect characterRect(int offset) const override
    {
        QRect area = box()->cursorRect(range(offset, offset));
        area.setWidth(box()->fontMetrics().horizontalAdvance(text(offset, offset + 1)));
        return {box()->viewport()->mapToGlobal(area.topLeft()), area.size()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = box()->viewport()->mapFromGlobal(point);
        if (!box()->viewport()->rect().contains(inside))
            return -1;
        return box()->cursorForPosition(inside).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor cursor = box()->textCursor();
        box()->setTextCursor(range(endIndex, endIndex));
        box()->ensureCursorVisible();
        box()->setTextCursor(range(startIndex, startIndex));
        box()->ensureCursorVisible();
        box()->setTextCursor(cursor);
    }
    // One run of the box's font and colours over the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editing, where the box is editable; interface_cast offers none otherwise, and these check
    // again for a caller that kept the interface from before.
    void deleteText(int startOffset, int endOffset) override
    {
        if (editable())
            range(startOffset, endOffset).removeSelectedText();
    }
    void insertText(int offset, const QString& text) override
    {
        if (editable())
            range(offset, offset).insertText(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (editable())
            range(startOffset, endOffset).insertText(text);
    }

    using QAccessibleWidget::text;

private:
    QPlainTextEdit* box() const { return static_cast<QPlainTextEdit*>(widget()); }
    bool editable() const { return !box()->isReadOnly(); }

    // The text between two offsets, each held within the text, as a selection.
    QTextCursor range(int startOffset, int endOffset) const
    {
        const int count = characterCount();
        QTextCursor cursor(box()->document());
        cursor.setPosition(std::clamp(startOffset, 0, count));
        cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
        return cursor;
    }
};

bool isClass(const QString& key, const QMetaObject& metaObject)
{
    return key == QLatin1String(metaObject.className());
}

bool isOwnTopLevelWidget(const QString& key, QObject* object)
{
    const QMetaObject* metaObject = object->metaObject();
    return object->isWidgetType() && static_cast<QWidget*>(object)->isWindow() &&
        isClass(key, *metaObject) && metaObject->superClass() == &QWidget::staticMetaObject;
}

// Qt asks with the name of the object's class, then of each base class in turn, so an
// object being destroyed, which is no longer of its own class, never reaches these casts.
QAccessibleInterface* createInterface(const QString& key, QObject* object)
{
    // Qt's accessibility cache takes ownership of what a factory returns.
    if (isClass(key, LabelBox::staticMetaObject))
        return new LabelBoxInterface(static_cast<LabelBox*>(object));
    if (isClass(key, HyperlinkBox::staticMetaObject))
        return new HyperlinkBoxInterface(static_cast<HyperlinkBox*>(object));
    if (isClass(key, QPlainTextEdit::staticMetaObject))
        return new TextBoxInterface(static_cast<QPlainTextEdit*>(object));
    // A plain QWidget is described as a client area, which screen readers present as an
    // anonymous filler; the window's title is its name already. The program's window is a
    // top-level widget of its own class made straight from QWidget, which Qt has no description
    // for.
    if (isOwnTopLevelWidget(key, object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pelmora
