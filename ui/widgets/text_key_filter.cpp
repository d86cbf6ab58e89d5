// SPDX-License-Identifier: MIT
#include "ui/widgets/text_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace pelmora {
namespace {

// A key that the desktop or the window gives a meaning of its own, whatever text it carries:
// Super (Meta in Qt) with any key is the desktop's, Alt without Ctrl is a mnemonic or a menu's
// key. Ctrl+Alt is let through: where a keyboard has no AltGr key, Ctrl+Alt is how AltGr is
// typed, and Qt hands on only the text that the layout gives it. AltGr itself is no Alt (Qt's
// group switch), and dead keys and Compose deliver plain keys or input method text.
bool isCommandKey(const QKeyEvent& key)
{
    const QString text = key.text();
    // Control characters (Ctrl+letter, Enter, Tab) are no typed text and keep their meaning.
    if (text.isEmpty() || text.front().category() == QChar::Other_Control)
        return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers.testFlag(Qt::MetaModifier))
        return true;
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier);
}

} // namespace

bool TextKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (isCommandKey(*key))
        return true;
    const bool enterKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enterKey && key->matches(QKeySequence::InsertLineSeparator)) {
        const Qt::KeyboardModifiers plain =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::MetaModifier);
        const bool keypad = key->key() == Qt::Key_Enter;
        QKeyEvent enter(QEvent::KeyPress, keypad ? Qt::Key_Enter : Qt::Key_Return, plain,
                        QStringLiteral("\r"), key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(watched, &enter);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelmora
