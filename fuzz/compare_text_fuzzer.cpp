// SPDX-License-Identifier: MIT
// CompareText against an unsigned byte comparison, and the laws of an ordering.
//
// Input: up to three texts separated by zero bytes (left, right, third); missing ones are
// empty, fields after the third are ignored.
//
// Checked for every input:
// - The result is -1, 0 or +1 and agrees with memcmp over the common length (which compares
//   bytes as unsigned values), the shorter text being the smaller when that is equal.
// - Antisymmetry: swapping the texts negates the result; a text equals a copy of itself;
//   the result is 0 exactly when the bytes are equal.
// - Transitivity over the three texts, and a text sorts below itself extended by a non-empty
//   text.
// - The texts are left unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace pelmora;
using namespace pelmora::fuzz;

int32_t ExpectedCompare(std::string_view left, std::string_view right)
{
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    const int bytes = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

int32_t CheckedCompare(const GbkText& left, const GbkText& right)
{
    const std::string leftBytes(left.bytes());
    const std::string rightBytes(right.bytes());
    const int32_t result = CompareText(left, right);
    const int32_t expected = ExpectedCompare(leftBytes, rightBytes);
    if (result != expected)
        Fail("CompareText agrees with an unsigned byte comparison",
             {ShowBytes("left", leftBytes), ShowBytes("right", rightBytes),
              ShowNumber("CompareText", result), ShowNumber("expected", expected)});
    if (left.bytes() != leftBytes || right.bytes() != rightBytes)
        Fail("CompareText leaves its texts unchanged",
             {ShowBytes("left before", leftBytes), ShowBytes("left after", left.bytes()),
              ShowBytes("right before", rightBytes), ShowBytes("right after", right.bytes())});
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> fields = ZeroSeparatedFields(AsBytes(data, size));
    const auto field = [&](std::size_t i) {
        return i < fields.size() ? fields[i] : "";
    };
    const GbkText texts[] = {MakeText(field(0), "left"), MakeText(field(1), "right"),
                             MakeText(field(2), "third")};

    int32_t order[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            order[i][j] = CheckedCompare(texts[i], texts[j]);
    }

    for (int i = 0; i < 3; ++i) {
        const GbkText copy = texts[i];
        if (order[i][i] != 0 || CheckedCompare(texts[i], copy) != 0)
            Fail("a text compares equal to itself and to a copy of itself",
                 {ShowBytes("text", texts[i].bytes())});
        for (int j = 0; j < 3; ++j) {
            if (order[i][j] != -order[j][i])
                Fail("CompareText is antisymmetric",
                     {ShowBytes("left", texts[i].bytes()), ShowBytes("right", texts[j].bytes()),
                      ShowNumber("left against right", order[i][j]),
                      ShowNumber("right against left", order[j][i])});
            if ((order[i][j] == 0) != (texts[i].bytes() == texts[j].bytes()))
                Fail("CompareText is 0 exactly for equal bytes",
                     {ShowBytes("left", texts[i].bytes()), ShowBytes("right", texts[j].bytes()),
                      ShowNumber("CompareText", order[i][j])});
            for (int k = 0; k < 3; ++k) {
                if (order[i][j] <= 0 && order[j][k] <= 0 && order[i][k] > 0)
                    Fail("CompareText is transitive",
                         {ShowBytes("first", texts[i].bytes()),
                          ShowBytes("second", texts[j].bytes()),
                          ShowBytes("third", texts[k].bytes())});
            }
            const GbkText extended = JoinTexts(texts[i], texts[j]);
            const int32_t expected = texts[j].empty() ? 0 : -1;
            if (CheckedCompare(texts[i], extended) != expected)
                Fail(
                    "a text sorts below itself extended by a non-empty text",
                    {ShowBytes("text", texts[i].bytes()), ShowBytes("extended", extended.bytes())});
        }
    }
    return 0;
}
