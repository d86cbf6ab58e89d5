// SPDX-License-Identifier: MIT
// JoinTexts against plain concatenation, in every form the program uses it.
//
// Input: the parts, separated by zero bytes (an input without a zero byte is one part).
//
// Checked for every input:
// - JoinTexts of the first one, two, three and four parts (missing parts empty) holds their
//   bytes in order, and so does the form that takes the first part as an rvalue and reuses
//   its storage.
// - Extending a result part by part through that rvalue form, as the conversion does, gives
//   all the parts in order; so does the form that copies.
// - A text extended by itself through the rvalue form is its bytes twice: the parts may point
//   into the storage that is being grown.
// - Every result is a well-formed text, and the parts are left unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace pelmora;
using namespace pelmora::fuzz;

void CheckJoined(const GbkText& joined, std::string_view expected, const char* form)
{
    if (joined.bytes() != expected)
        Fail(
            "JoinTexts holds the bytes of every part in order",
            {{"form", form}, ShowBytes("joined", joined.bytes()), ShowBytes("expected", expected)});
    RequireWellFormed(joined, form);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> fields = ZeroSeparatedFields(AsBytes(data, size));
    std::vector<GbkText> parts;
    std::vector<std::string> before;
    for (const std::string_view field : fields) {
        parts.push_back(MakeText(field, "part"));
        before.emplace_back(parts.back().bytes());
    }
    while (parts.size() < 4) {
        parts.emplace_back();
        before.emplace_back();
    }
    const GbkText& a = parts[0];
    const GbkText& b = parts[1];
    const GbkText& c = parts[2];
    const GbkText& d = parts[3];
    const std::string ab = before[0] + before[1];
    const std::string abc = ab + before[2];
    const std::string abcd = abc + before[3];

    CheckJoined(JoinTexts(a), before[0], "one part");
    CheckJoined(JoinTexts(a, b), ab, "two parts");
    CheckJoined(JoinTexts(a, b, c), abc, "three parts");
    CheckJoined(JoinTexts(a, b, c, d), abcd, "four parts");
    CheckJoined(JoinTexts(GbkText(a), b), ab, "two parts, the first an rvalue");
    CheckJoined(JoinTexts(GbkText(a), b, c), abc, "three parts, the first an rvalue");
    CheckJoined(JoinTexts(GbkText(a), b, c, d), abcd, "four parts, the first an rvalue");

    std::string all;
    GbkText grown;
    GbkText copied;
    for (const GbkText& part : parts) {
        all += part.bytes();
        grown = JoinTexts(std::move(grown), part);
        CheckJoined(grown, all, "extended part by part, as an rvalue");
        copied = JoinTexts(copied, part);
        CheckJoined(copied, all, "extended part by part, copying");
    }
    // Two parts at once, the way a reading is added with the separator before it.
    GbkText paired;
    std::string pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        pairs += parts[i].bytes();
        pairs += parts[i + 1].bytes();
        paired = JoinTexts(std::move(paired), parts[i], parts[i + 1]);
        CheckJoined(paired, pairs, "extended two parts at a time, as an rvalue");
    }

    GbkText doubled = grown;
    doubled = JoinTexts(std::move(doubled), doubled);
    CheckJoined(doubled, all + all, "extended by itself, as an rvalue");
    GbkText tripled = grown;
    tripled = JoinTexts(std::move(tripled), tripled, tripled);
    CheckJoined(tripled, all + all + all, "extended by itself twice, as an rvalue");

    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].bytes() != before[i])
            Fail("JoinTexts leaves its parts unchanged",
                 {ShowNumber("part", static_cast<int64_t>(i + 1)), ShowBytes("before", before[i]),
                  ShowBytes("after", parts[i].bytes())});
    }
    return 0;
}
