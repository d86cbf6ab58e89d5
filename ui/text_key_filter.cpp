// SPDX-License-Identifier: MIT
#include "ui/text_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace pelmora {
namespace {

// Alt with a letter or digit, Shift allowed but Ctrl and Meta not; the keypad flag is dropped
// first, so Alt with a keypad digit counts too.
bool isMnemonicKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (!modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::ControlModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return false;
    if ((key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) ||
        (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9))
        return true;
    // Letters of other scripts: a keyboard layout for Cyrillic or Greek gives their own key
    // codes.
    const QString text = key.text();
    return !text.isEmpty() && text.front().isLetterOrNumber();
}

} // namespace

bool TextKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Such a press is swallowed, so the watched widget never types it.
    if (isMnemonicKey(*key))
        return true;
    const bool enterKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // A press that matches InsertLineSeparator is replaced by a plain Enter: Shift and Meta are
    // taken off, the keypad flag stays, and the repeat and count carry over, so the widget handles
    // it as it handles plain Enter and never sees the original.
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
