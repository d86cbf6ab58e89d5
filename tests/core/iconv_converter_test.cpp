// SPDX-License-Identifier: MIT
#include <array>
#include <gtest/gtest.h>
#include <string>

#include "core/iconv_converter.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Hex;
using Status = IconvConverter::Status;

// 你好 in GBK and in UTF-8.
constexpr std::string_view kGbk = "\xC4\xE3\xBA\xC3";
constexpr std::string_view kUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";

TEST(IconvConverterTest, UnknownEncodingIsNotValidAndConvertsNothing)
{
    IconvConverter converter("UTF-8", "no such encoding");
    EXPECT_FALSE(converter.valid());
    std::array<char, 16> out;
    EXPECT_EQ(converter.convert(kGbk, out).written, 0u);
    EXPECT_FALSE(converter.convertAll(
        kGbk, out, [](std::string_view) { ADD_FAILURE() << "output from a closed converter"; },
        [](std::string_view) { return std::size_t {1}; }));
}

struct StepCase
{
    const char* name;
    std::string in; // GBK
    std::size_t outSize;
    std::size_t read;
    std::string written; // UTF-8
    Status status;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << "GBK [" << Hex(c.in) << "] into " << c.outSize << " bytes: read " << c.read
        << ", written [" << Hex(c.written) << "], status " << static_cast<int>(c.status);
}

class IconvStepTest : public ::testing::TestWithParam<StepCase>
{ };

TEST_P(IconvStepTest, ReportsHowFarItGot)
{
    const StepCase& c = GetParam();
    IconvConverter converter("UTF-8", "GBK");
    std::string out(c.outSize, '\0');
    const IconvConverter::Result result = converter.convert(c.in, out);
    EXPECT_EQ(result.read, c.read);
    EXPECT_EQ(Hex(std::string_view(out.data(), result.written)), Hex(c.written));
    EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconvStepTest,
    ::testing::Values(
        StepCase {"Whole", std::string(kGbk), 16, 4, std::string(kUtf8), Status::Done},
        StepCase {"Empty", "", 16, 0, "", Status::Done},
        // Room for one character's three bytes, not two.
        StepCase {"OutputFull", std::string(kGbk), 5, 2, "\xE4\xBD\xA0", Status::OutputFull},
        StepCase {"InvalidAfterAscii", "ab\xFF", 16, 2, "ab", Status::Invalid},
        StepCase {"CutOffCharacter", "a\xC4", 16, 1, "a", Status::Incomplete}),
    testing::CaseName());

TEST(IconvConverterTest, ConvertAllGoesOnAfterAFullBufferAndReplacesBadBytes)
{
    IconvConverter converter("UTF-8", "GBK");
    std::string input;
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        input += std::string(kGbk) + "\xFF";
        expected += std::string(kUtf8) + "?";
    }
    std::array<char, 4> buffer; // room for one hanzi at a time
    std::string out;
    std::size_t pieces = 0;
    const bool whole = converter.convertAll(
        input, buffer,
        [&](std::string_view piece) {
            out += piece;
            ++pieces;
        },
        [&out](std::string_view rest) {
            EXPECT_EQ(rest.substr(0, 1), "\xFF");
            out += '?';
            return std::size_t {1};
        });
    EXPECT_TRUE(whole);
    EXPECT_EQ(Hex(out), Hex(expected));
    EXPECT_EQ(pieces, 100u); // each hanzi alone, the buffer full after it
}

TEST(IconvConverterTest, ConvertAllStopsWhereTheHandlerGivesUp)
{
    IconvConverter converter("UTF-8", "GBK");
    std::array<char, 64> buffer;
    std::string out;
    const bool whole = converter.convertAll(
        "ab\xFF"
        "cd",
        buffer, [&out](std::string_view piece) { out += piece; },
        [](std::string_view) { return std::size_t {0}; });
    EXPECT_FALSE(whole);
    EXPECT_EQ(out, "ab");
}

TEST(IconvConverterTest, ConvertAllStopsWhenNoCharacterFitsTheBuffer)
{
    IconvConverter converter("UTF-8", "GBK");
    std::array<char, 2> buffer; // a hanzi takes three bytes of UTF-8
    EXPECT_FALSE(converter.convertAll(
        kGbk, buffer, [](std::string_view) {}, [](std::string_view) { return std::size_t {1}; }));
}

TEST(IconvConverterTest, AConverterIsReusableAfterAnError)
{
    IconvConverter converter("UTF-8", "GBK");
    std::array<char, 16> out;
    EXPECT_EQ(converter.convert("a\xC4", out).status, Status::Incomplete);
    const IconvConverter::Result result = converter.convert(kGbk, out);
    EXPECT_EQ(result.status, Status::Done);
    EXPECT_EQ(Hex(std::string_view(out.data(), result.written)), Hex(kUtf8));
}

} // namespace
} // namespace pelmora
