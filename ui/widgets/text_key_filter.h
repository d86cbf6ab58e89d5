// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace pelmora {

// Sees the keys of the window's edit boxes before the boxes do, and keeps out of their text
// what the desktop's toolkit would otherwise let in:
//
// - Super with any key, and Alt (with or without Shift, without Ctrl) with a letter, a digit,
//   a space or a punctuation mark, are commands of the desktop or mnemonics, never text. No
//   caption of the window has a mnemonic, so the key does nothing at all. Ctrl+Alt, AltGr,
//   dead keys and Compose type what they give.
// - Shift+Enter, which Qt turns into the Unicode line separator U+2028 in a multi-line box,
//   is Enter: the same line break as everywhere else, or nothing where Enter does nothing.
//
// Install it on each box with QObject::installEventFilter; one filter serves any number.
class TextKeyFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pelmora
