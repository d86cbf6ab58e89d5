// SPDX-License-Identifier: MIT
#include <cstring>

#include "core/text.h"

namespace pelmora {

TextArray SplitText(GbkView text, GbkView delimiter) noexcept
{
    TextArray pieces;
    const std::string_view bytes = text.bytes();
    const std::size_t size = bytes.size();
    const std::size_t width = delimiter.size();
    if (size == 0)
        return pieces;
    if (width == 0) {
        pieces.append(GbkText(bytes));
        return pieces;
    }

    std::size_t pieceStart = 0;
    std::size_t p = 0;
    // The scan runs while a whole delimiter still fits between p and the end.
    while (size - p >= width) {
        const char byte = bytes[p];
        if (byte == delimiter.data()[0] &&
            std::memcmp(bytes.data() + p, delimiter.data(), width) == 0) {
            pieces.append(GbkText(bytes.substr(pieceStart, p - pieceStart)));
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
        pieces.append(GbkText(bytes.substr(pieceStart)));
    return pieces;
}

} // namespace pelmora
