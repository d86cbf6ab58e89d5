// SPDX-License-Identifier: MIT
#include "core/text_array.h"

#include <memory>

namespace pelmora {

SpilledTexts::SpilledTexts(const SpilledTexts& other)
{
    if (other.m_texts) {
        m_texts = FatalAllocator<Texts>().allocate(1);
        std::construct_at(m_texts, *other.m_texts);
        m_first = m_texts->data();
    }
}

SpilledTexts& SpilledTexts::operator=(const SpilledTexts& other)
{
    if (this != &other) {
        SpilledTexts copy(other);
        std::swap(m_texts, copy.m_texts);
        std::swap(m_first, copy.m_first);
    }
    return *this;
}

void SpilledTexts::push_back(GbkText text) noexcept
{
    if (!m_texts) {
        m_texts = FatalAllocator<Texts>().allocate(1);
        std::construct_at(m_texts);
    }
    m_texts->push_back(std::move(text));
    m_first = m_texts->data();
}

void SpilledTexts::release(Texts* texts) noexcept
{
    std::destroy_at(texts);
    FatalAllocator<Texts>().deallocate(texts, 1);
}

void TextArray::appendSpilled(GbkText text) noexcept
{
    if (m_count == INT32_MAX)
        RaiseOutOfMemory(SIZE_MAX);
    m_spilled.push_back(std::move(text));
}

} // namespace pelmora
