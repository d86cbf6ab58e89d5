// SPDX-License-Identifier: MIT
// TextMid against a direct substring model.
//
// Input: bytes 1-4 are `start` and bytes 5-8 `length`, each a little-endian two's complement
// 32-bit integer (bytes missing from a short input count as zero); the rest is the text.
//
// Besides the decoded pair, every start from -1 to one past the end is tried with the decoded
// length and with length 2 (the conversion's unit), and every length from -1 to one past the
// end with the decoded start, so that each input checks the edges around its text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace pelmora;
using namespace pelmora::fuzz;

int32_t LittleEndian32(std::string_view bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = offset + i;
        const uint32_t byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
        value |= byte << (8 * i);
    }
    return static_cast<int32_t>(value);
}

// The n bytes from the 1-based position `start` on, n being `length` cut at the end of the
// text; nothing when start lies outside the text or length is below 1. Computed in 64 bits so
// that no sum of the 32-bit arguments can overflow here.
std::string_view ExpectedMid(std::string_view text, int64_t start, int64_t length)
{
    const auto total = static_cast<int64_t>(text.size());
    if (start < 1 || start > total || length < 1)
        return {};
    const int64_t count = std::min(length, total - start + 1);
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

void CheckMid(const GbkText& text, std::string_view bytes, int32_t start, int32_t length)
{
    const GbkText mid = TextMid(text, start, length);
    const std::string_view expected = ExpectedMid(bytes, start, length);
    if (mid.bytes() != expected)
        Fail("TextMid gives the bytes from start on, at most length of them, cut at the end",
             {ShowBytes("text", bytes), ShowNumber("start", start), ShowNumber("length", length),
              ShowBytes("TextMid", mid.bytes()), ShowBytes("expected", expected)});
    RequireWellFormed(mid, "TextMid");
    if (text.bytes() != bytes)
        Fail("TextMid leaves its text unchanged",
             {ShowBytes("before", bytes), ShowBytes("after", text.bytes())});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input = AsBytes(data, size);
    const int32_t start = LittleEndian32(input, 0);
    const int32_t length = LittleEndian32(input, 4);
    const std::string_view rest = input.size() > 8 ? input.substr(8) : std::string_view();

    const GbkText text = MakeText(rest, "text");
    const std::string bytes(text.bytes());
    const int32_t total = TextLength(text);

    CheckMid(text, bytes, start, length);
    for (int32_t at = -1; at <= total + 1; ++at) {
        CheckMid(text, bytes, at, length);
        CheckMid(text, bytes, at, 2);
    }
    for (int32_t count = -1; count <= total + 1; ++count)
        CheckMid(text, bytes, start, count);
    return 0;
}
