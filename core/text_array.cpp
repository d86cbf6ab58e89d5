// SPDX-License-Identifier: MIT
#include "core/text_array.h"

namespace pelmora {

void TextArray::append(GbkText text) noexcept
{
    // One more element would overflow m_count, so this is reported as out of memory.
    if (m_count == INT32_MAX)
        RaiseOutOfMemory(SIZE_MAX);
    m_texts.push_back(std::move(text));
    ++m_count;
}

} // namespace pelmora
