// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/fatal_allocator.h"
#include "core/fatal_error.h"
#include "core/gbk_text.h"

namespace pelmora {

// An ordered list of texts numbered from 1. An element that was appended empty reads back as
// the empty text. Releasing the list is its destruction; a list moved from is the empty list.
class TextArray
{
public:
    TextArray() noexcept = default;
    TextArray(const TextArray&) = default;
    TextArray& operator=(const TextArray&) = default;
    TextArray(TextArray&& other) noexcept
        : m_texts(std::exchange(other.m_texts, {}))
        , m_count(std::exchange(other.m_count, 0))
    { }
    TextArray& operator=(TextArray&& other) noexcept
    {
        if (this != &other) {
            m_texts = std::exchange(other.m_texts, {});
            m_count = std::exchange(other.m_count, 0);
        }
        return *this;
    }
    ~TextArray() = default;

    int32_t count() const noexcept { return m_count; }

    // Element i, borrowed. An index below 1 or above count() is a fatal error that ends the
    // program (codes 4 and 1).
    const GbkText& at(int32_t i) const noexcept
    {
        if (i < 1)
            RaiseIndexBelowOne();
        if (i > m_count)
            RaiseIndexAboveCount();
        return m_texts[static_cast<std::size_t>(i) - 1];
    }

    // The elements in order, 1 to count(), for a loop over all of them.
    auto begin() const noexcept { return m_texts.begin(); }
    auto end() const noexcept { return m_texts.end(); }

    // Appending to a list of INT32_MAX elements is the out-of-memory error.
    void append(GbkText text) noexcept;

private:
    std::vector<GbkText, FatalAllocator<GbkText>> m_texts;
    // The vector's size as the 32-bit count that at() checks (BM_ScanFloor).
    int32_t m_count = 0;
};

} // namespace pelmora
