// SPDX-License-Identifier: MIT
#include "core/split_text.h"

#include <cstring>

namespace pelmora {

TextArray SplitTextScan(std::string_view text, std::string_view delimiter) noexcept
{
    TextArray pieces;
    const std::size_t size = text.size();
    const std::size_t width = delimiter.size();
    if (size == 0)
        return pieces;
    if (width == 0) {
        pieces.append(GbkText(text));
        return pieces;
    }

    std::size_t pieceStart = 0;
    std::size_t p = 0;
    // The scan runs while a whole delimiter still fits between p and the end.
    while (size - p >= width) {
        const char byte = text[p];
        if (byte == delimiter[0] && std::memcmp(text.data() + p, delimiter.data(), width) == 0) {
            pieces.append(GbkText(text.substr(pieceStart, p - pieceStart)));
            p += width;
            pieceStart = p;
        } else if (IsLeadByte(byte)) {
            if (p + 1 == size)
                break; // a lone lead byte at the end: its character is cut off
            p += 2;
        } else {
            ++p;
        }
    }
    if (pieceStart != size)
        pieces.append(GbkText(text.substr(pieceStart)));
    return pieces;
}

TextArray SplitTextAtByteScan(std::string_view text, char delimiter) noexcept
{
    return SplitTextScan(text, std::string_view(&delimiter, 1));
}

TextArray SplitBlockAtByteScan(TextBlock block, uint32_t size, char delimiter) noexcept
{
    return SplitTextAtByteScan(std::string_view(block.data(), size), delimiter);
}

} // namespace pelmora
