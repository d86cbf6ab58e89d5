// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "core/gbk_text.h"
#include "core/text_array.h"

// The two ways SplitText (core/text.h) cuts a text; SplitText picks one by the delimiter's
// length. Both give exactly the pieces SplitText documents.
namespace pelmora {

// SplitText's scan, step by step, for any delimiter, over the bytes of a text. A delimiter
// that holds a zero byte matches nowhere, since a text holds none.
TextArray SplitTextScan(std::string_view text, std::string_view delimiter) noexcept;

// SplitTextScan for a one-byte delimiter, out of line; and the same for a short text given as
// its block and length.
TextArray SplitTextAtByteScan(std::string_view text, char delimiter) noexcept;
TextArray SplitBlockAtByteScan(TextBlock block, uint32_t size, char delimiter) noexcept;

// The two pieces of a text of the table-line shape (see SplitTextAtByte), from its block and
// its length. A function of its own, which returns the one list it builds: the list is then
// built in the caller's place instead of being moved there.
inline TextArray SplitTextAtByteShape(const TextBlock& block, uint32_t size) noexcept
{
    TextArray pieces;
    pieces.append(GbkText(block.firstTwo(), 2));
    pieces.append(GbkText(block.fromFourth(), size - 3));
    return pieces;
}

// SplitText for a one-byte delimiter, the way the conversion cuts every table line it
// examines at the grave accent.
//
// A table line has one shape: a double-byte character, the delimiter, then one or more
// single-byte characters that are not the delimiter. A text of that shape, short enough to be
// one block, is recognised without a scan: in its block the bytes of 0x80 or more must be the
// first byte alone, and the bytes equal to the delimiter the third alone (the second byte,
// which belongs to the character, may be anything). Its two pieces are then the block cut
// after two bytes and the block shifted down by three, zeros following in both. Any other
// text goes to the scan.
inline TextArray SplitTextAtByte(GbkView text, char delimiter) noexcept
{
    // The lists the scans make are moved into the caller's rather than returned directly, so
    // that the caller's list is never handed to a function and stays where the compiler can
    // see it; and a short text goes to its scan as its block, a value, so that its view is
    // never asked for the address of its bytes.
    const TextBlock& block = text.block();
    // At least a key, the delimiter and one byte of a reading. A text of 16 bytes or more
    // fails the test below by itself, its view's block being all zeros.
    if (text.size() > 3) {
        // The zeros after the text are neither lead bytes nor the delimiter (a zero delimiter
        // matches no byte of a text, and such a text fails this test), so the masks need no
        // cutting to the text's length. Only the character's second byte is left out; the
        // two masks are tested together, the delimiter's in the upper half.
        constexpr uint32_t kExamined = ~(0b10u | 0b10u << 16);
        const uint32_t masks =
            (block.leadBytes() | block.bytesEqualTo(delimiter) << 16) & kExamined;
        if (masks == (0b001 | 0b100 << 16)) [[likely]]
            return SplitTextAtByteShape(block, text.size());
    }
    if (!text.isBlock()) {
        TextArray scanned = SplitTextAtByteScan(text.bytes(), delimiter);
        return scanned;
    }
    TextArray scanned = SplitBlockAtByteScan(block, text.size(), delimiter);
    return scanned;
}

} // namespace pelmora
