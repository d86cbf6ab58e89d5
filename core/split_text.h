// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "core/gbk_text.h"
#include "core/text_array.h"
#include "core/text_pair.h"

// The ways SplitText (core/text.h) cuts a text: the scan for any delimiter, and for a one-byte
// delimiter a shortcut for texts shaped like table lines, which takes the two pieces out of
// the text's block without a scan. SplitText picks one by the delimiter and the text; all give
// exactly the pieces SplitText documents.
namespace pelmora {

// SplitText's scan, step by step, for any delimiter, over the bytes of a text. A delimiter
// that holds a zero byte matches nowhere, since a text holds none.
TextArray SplitTextScan(std::string_view text, std::string_view delimiter) noexcept;

// SplitTextScan for a one-byte delimiter, out of line; and the same for a short text given as
// its block and length.
TextArray SplitTextAtByteScan(std::string_view text, char delimiter) noexcept;
TextArray SplitBlockAtByteScan(TextBlock block, uint32_t size, char delimiter) noexcept;

// Whether a text has the shape of a table line for a one-byte delimiter: a double-byte
// character, the delimiter, then one or more single-byte characters that are not the
// delimiter, 15 bytes at most, so that the text is one block.
//
// Recognised without a scan: in the text's block the bytes of 0x80 or more must be the first
// byte alone, and the bytes equal to the delimiter the third alone (the second byte, which
// belongs to the character, may be anything). The zeros after the text are neither lead
// bytes nor the delimiter (a zero delimiter matches no byte of a text, and such a text fails
// this test), so the masks need no cutting to the text's length.
inline bool HasTableLineShape(GbkView text, char delimiter) noexcept
{
    // 4 to 15 bytes, in one unsigned comparison: at least a key, the delimiter and one byte of
    // a reading, and short enough to be a block. Tested first, it also tells the compiler that
    // both pieces of such a text are short, so that releasing them costs nothing.
    if (text.size() - 4u > TextBlock::kSize - 1 - 4u)
        return false;
    return text.block().leadFirstAndThirdIs(delimiter);
}

// The pieces of a text of the table-line shape: the block cut after two bytes, and the block
// shifted down by three; zeros follow in both, as in every short text.
inline GbkText TableLineKey(GbkView text) noexcept
{
    return GbkText(text.block().firstTwo(), 2);
}
inline GbkText TableLineReading(GbkView text) noexcept
{
    return GbkText(text.block().fromFourth(), text.size() - 3);
}

// SplitText for a one-byte delimiter, the way the conversion cuts every table line it
// examines at the grave accent: a text of the table-line shape (HasTableLineShape) is cut
// without a scan, any other text goes to the scan.
inline TextArray SplitTextAtByte(GbkView text, char delimiter) noexcept
{
    TextArray pieces;
    if (HasTableLineShape(text, delimiter)) [[likely]] {
        pieces.append(TableLineKey(text));
        pieces.append(TableLineReading(text));
        return pieces;
    }
    // The lists the scans make are moved into the one list returned, so that the caller's
    // list is never handed to a function and stays where the compiler can see it; and a short
    // text goes to its scan as its block, a value, so that its view is never asked for the
    // address of its bytes.
    if (!text.isBlock())
        pieces = SplitTextAtByteScan(text.bytes(), delimiter);
    else
        pieces = SplitBlockAtByteScan(text.block(), text.size(), delimiter);
    return pieces;
}

} // namespace pelmora
