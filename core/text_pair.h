// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>

#include "core/fatal_error.h"
#include "core/gbk_text.h"

namespace pelmora {

// A list of exactly two texts, read the way a TextArray is read: what SplitText with a step
// hands over for a table line cut at its grave accent.
//
// Its count is part of its type, so reading element 1 or 2 by a constant index costs no check
// at run time; any other index is the same fatal error as for a TextArray.
class TextPair
{
public:
    TextPair(GbkText first, GbkText second) noexcept
        : m_first(std::move(first))
        , m_second(std::move(second))
    { }

    static constexpr int32_t count() noexcept { return 2; }

    // Element i, borrowed. An index below 1 or above 2 is a fatal error that ends the program
    // (codes 4 and 1).
    const GbkText& at(int32_t i) const noexcept
    {
        if (i < 1)
            RaiseIndexBelowOne();
        if (i > count())
            RaiseIndexAboveCount();
        return i == 1 ? m_first : m_second;
    }

private:
    GbkText m_first;
    GbkText m_second;
};

} // namespace pelmora
