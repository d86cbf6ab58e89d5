// SPDX-License-Identifier: MIT
#include "core/text.h"

namespace pelmora {

GbkText TextPiece(GbkView text, uint32_t offset, uint32_t count) noexcept
{
    return GbkText(text, offset, count);
}

} // namespace pelmora
