// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>

#include "core/fatal_error.h"
#include "core/gbk_text.h"

namespace pelmora::detail {

// The list of exactly two texts that SplitText with a step hands over for a table line, read
// the way a TextArray is read, with the same fatal errors. Its count is part of its type, so
// reading it by a constant index costs no check (the scan: core/README.md).
class TextPair
{
public:
    TextPair(GbkText first, GbkText second) noexcept
        : m_first(std::move(first))
        , m_second(std::move(second))
    { }

    static constexpr int32_t count() noexcept { return 2; }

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

} // namespace pelmora::detail
