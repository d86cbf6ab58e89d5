// SPDX-License-Identifier: MIT
#include "tests/support/gbk.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/iconv_converter.h"

namespace pelmora::testing {
namespace {

// The whole of `in` converted, or false where any of it has no form in `to`.
bool convert(const char* to, const char* from, std::string_view in, std::string& out)
{
    // Each call builds its own converter, so no conversion state carries over from an earlier
    // call.
    IconvConverter converter(to, from);
    std::array<char, 4096> buffer;
    // Clearing first means `out` holds only this conversion's result, even when a caller reuses
    // the string.
    out.clear();
    return converter.convertAll(
        in, buffer, [&out](std::string_view piece) { out += piece; },
        [](std::string_view) { return std::size_t {0}; });
}

} // namespace

std::string GbkBytes(std::string_view utf8)
{
    std::string out;
    if (!convert("GBK", "UTF-8", utf8, out)) {
        // ADD_FAILURE marks the running test failed but lets it carry on, so the caller gets an
        // empty string rather than an abort.
        ADD_FAILURE() << "no GBK form: " << utf8;
        return {};
    }
    return out;
}

std::string Utf8(const GbkText& text)
{
    std::string out;
    if (!convert("UTF-8", "GBK", text.bytes(), out))
        return "<not GBK: " + Hex(text.bytes()) + ">";
    return out;
}

std::string Hex(std::string_view bytes)
{
    std::string out;
    // Four bytes fit the longest cell, " %02X", plus its terminating NUL; bytes B0 A1 give "B0"
    // then " A1", so "B0 A1".
    char cell[4];
    for (const char byte : bytes) {
        std::snprintf(cell, sizeof cell, out.empty() ? "%02X" : " %02X",
                      static_cast<unsigned char>(byte));
        out += cell;
    }
    return out;
}

} // namespace pelmora::testing
