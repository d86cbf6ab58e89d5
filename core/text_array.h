// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/fatal_allocator.h"
#include "core/gbk_text.h"

namespace pelmora {

// The elements of a list after its first two: a heap array that exists only once there are
// any, so that a list without them costs one null pointer, checked once when it is destroyed.
class SpilledTexts
{
public:
    SpilledTexts() noexcept = default;
    SpilledTexts(const SpilledTexts& other);
    SpilledTexts& operator=(const SpilledTexts& other);
    SpilledTexts(SpilledTexts&& other) noexcept
        : m_texts(std::exchange(other.m_texts, nullptr))
        , m_first(std::exchange(other.m_first, nullptr))
    { }
    SpilledTexts& operator=(SpilledTexts&& other) noexcept
    {
        std::swap(m_texts, other.m_texts);
        std::swap(m_first, other.m_first);
        return *this;
    }
    ~SpilledTexts()
    {
        if (m_texts)
            release(m_texts);
    }

    const GbkText& operator[](std::size_t i) const noexcept { return m_first[i]; }
    void push_back(GbkText text) noexcept;

private:
    using Texts = std::vector<GbkText, FatalAllocator<GbkText>>;

    // Static, so that destroying a list never hands the list's own address to a function.
    static void release(Texts* texts) noexcept;

    Texts* m_texts = nullptr;
    // The array's first element, kept here so that reading an element is a single load.
    const GbkText* m_first = nullptr;
};

// An ordered list of texts numbered from 1. An element that was appended empty reads back as
// the empty text. Releasing the list is its destruction.
//
// Elements 1 and 2 are held in the list itself and only the elements after them in a heap
// array, so that a list of two (a table line cut at its grave accent) needs no allocation and
// its elements sit at fixed places, where the compiler can keep them in registers.
class TextArray
{
public:
    TextArray() noexcept = default;
    TextArray(const TextArray&) = default;
    TextArray& operator=(const TextArray&) = default;
    // A list moved from is the empty list.
    TextArray(TextArray&& other) noexcept
        : m_inline {std::move(other.m_inline[0]), std::move(other.m_inline[1])}
        , m_spilled(std::move(other.m_spilled))
        , m_count(std::exchange(other.m_count, 0))
    { }
    TextArray& operator=(TextArray&& other) noexcept
    {
        if (this != &other) {
            m_inline[0] = std::move(other.m_inline[0]);
            m_inline[1] = std::move(other.m_inline[1]);
            m_spilled = std::move(other.m_spilled);
            other.m_spilled = SpilledTexts();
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
        if (i <= kInline)
            return m_inline[i - 1];
        return m_spilled[static_cast<std::size_t>(i - kInline - 1)];
    }

    void append(GbkText text) noexcept
    {
        if (m_count < kInline)
            m_inline[m_count] = std::move(text);
        else
            appendSpilled(std::move(text));
        ++m_count;
    }

private:
    static constexpr int32_t kInline = 2;

    void appendSpilled(GbkText text) noexcept;

    GbkText m_inline[kInline];
    SpilledTexts m_spilled; // elements 3 and on
    int32_t m_count = 0;
};

} // namespace pelmora
