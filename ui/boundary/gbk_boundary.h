// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.h"

class QString;

namespace pelmora {

// The one place where the toolkit's text meets the program's GBK texts.
//
// The bytes are GB18030, which is GBK for every GBK character and gives every other
// character a four-byte form, so nothing the user typed is lost on a round trip; such
// characters simply match no table key. The 24 private-use characters that glibc's GB18030
// cannot write get four-byte codes that it does not read, and come back as themselves. A NUL
// character is dropped, since a text holds no zero byte. A lone surrogate, which is no
// character, becomes U+FFFD.
[[nodiscard]] GbkText ToGbkText(const QString& text);

// The reverse. Bytes that form no character (a lone lead byte, say) each become U+FFFD.
[[nodiscard]] QString FromGbkText(const GbkText& text);

} // namespace pelmora
