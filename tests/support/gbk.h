// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "core/text.h"

namespace pelmora::testing {

// The GBK bytes of a UTF-8 string, so that tests can be written with readable hanzi. Fails the
// running test (and returns the empty string) when the string has no GBK form.
std::string GbkBytes(std::string_view utf8);

inline GbkText Gbk(std::string_view utf8)
{
    return GbkText(GbkBytes(utf8));
}

// The bytes of a text as UTF-8, for readable failure messages and comparisons.
std::string Utf8(const GbkText& text);

// Space-separated uppercase hex of bytes ("B0 A1 60 61").
std::string Hex(std::string_view bytes);

// Names a parameterised test after its case's `name` field.
struct CaseName
{
    template<class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const
    {
        return param.param.name;
    }
};

} // namespace pelmora::testing
