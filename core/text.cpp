// SPDX-License-Identifier: MIT
#include "core/text.h"

namespace pelmora::detail {

GbkText TextPiece(const char* bytes, uint32_t count) noexcept
{
    // Reads exactly count bytes; TextMid keeps offset plus count inside its text.
    return GbkText(std::string_view(bytes, count));
}

} // namespace pelmora::detail
