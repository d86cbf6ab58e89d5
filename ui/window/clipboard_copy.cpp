// SPDX-License-Identifier: MIT
#include "ui/window/clipboard_copy.h"

#include <QClipboard>
#include <QGuiApplication>

#include "ui/boundary/gbk_boundary.h"

namespace pelmora {

bool CopyTextToClipboard(const GbkText& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard the text is never converted, and the caller gets false.
    if (!clipboard)
        return false;
    const QString plainText = FromGbkText(text);
    // QClipboard::Clipboard is the global clipboard, not the mouse selection.
    clipboard->setText(plainText, QClipboard::Clipboard);
    return true;
}

} // namespace pelmora
