// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.h"

namespace pelmora {

// Puts the whole text on the system clipboard as plain text, converted to the platform's text
// format, so that characters outside GBK arrive as they were typed. The empty text empties the
// clipboard of what it held. The clipboard is set only once the text is ready, so a failure
// on the way leaves what it held. True when the clipboard took the text.
bool CopyTextToClipboard(const GbkText& text);

} // namespace pelmora
