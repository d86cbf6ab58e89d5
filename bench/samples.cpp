// SPDX-License-Identifier: MIT
#include "bench/samples.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/iconv_converter.h"
#include "core/text.h"

namespace pelmora::bench {
namespace {

// The text in GB18030, or empty where it is not UTF-8 throughout: a sample cut short at a
// bad byte would measure some other text than the one named.
std::string ToGb18030(const std::string& utf8)
{
    IconvConverter converter("GB18030", "UTF-8");
    std::array<char, 16 * 1024> buffer;
    std::string out;
    const bool whole = converter.convertAll(
        utf8, buffer, [&out](std::string_view piece) { out += piece; },
        [](std::string_view) { return std::size_t {0}; });
    return whole ? out : std::string();
}

std::string Repeat(const std::string& unit, std::size_t bytes)
{
    if (unit.empty())
        return {};
    std::string out;
    out.reserve(bytes);
    while (out.size() + unit.size() <= bytes)
        out += unit;
    // The rest of the unit that fits, ending on a whole character.
    const std::size_t rest = bytes - out.size();
    std::size_t p = 0;
    while (p < unit.size()) {
        const std::size_t width = IsLeadByte(unit[p]) ? 2 : 1;
        if (p + width > rest)
            break;
        p += width;
    }
    return out + unit.substr(0, p);
}

} // namespace

std::string ProseSample(std::size_t bytes)
{
    const char* path = std::getenv("PELMORA_BENCH_PROSE");
    std::ifstream file(path ? path : "/usr/share/games/fortunes/tang300");
    std::stringstream utf8;
    utf8 << file.rdbuf();
    return Repeat(ToGb18030(utf8.str()), bytes);
}

std::string AsciiSample(std::size_t bytes)
{
    return Repeat("The quick brown fox jumps over the lazy dog, 1234567890.\r\n", bytes);
}

} // namespace pelmora::bench
