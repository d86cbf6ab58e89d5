// SPDX-License-Identifier: MIT
#pragma once

#include "core/gbk_text.h"

// What SplitText with a step (core/text.h) uses to cut a text shaped like a table line
// without a scan. Not for use elsewhere.
namespace pelmora::detail {

// Whether a text has the shape of a table line for a one-byte delimiter: a double-byte
// character, the delimiter, then one or more single-byte characters that are not the
// delimiter. A text of this shape is at least 4 bytes long, and shorter than 16: a longer
// text's block is all zeros, with no lead byte.
//
// In the text's block the bytes of 0x80 or more must be the first byte alone, and the bytes
// equal to the delimiter the third alone (the second byte, which belongs to the character,
// may be anything). The zeros after the text are neither lead bytes nor the delimiter, which
// is never zero (a text holds no zero byte).
[[nodiscard]] inline bool IsTableLine(GbkView text, char delimiter) noexcept
{
    if (text.size() < 4)
        return false;
    return text.block().leadFirstAndThirdIs(delimiter);
}

// The pieces of a text of the table-line shape: the block cut after two bytes, and the block
// shifted down by three.
[[nodiscard]] inline GbkText TableLineKey(GbkView text) noexcept
{
    return GbkText(text.block().firstTwo(), 2);
}
[[nodiscard]] inline GbkText TableLineReading(GbkView text) noexcept
{
    return GbkText(text.block().fromFourth(), text.size() - 3);
}

} // namespace pelmora::detail
