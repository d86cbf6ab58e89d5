// SPDX-License-Identifier: MIT
#include <array>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <string_view>

#include "core/iconv_converter.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Hex;
using Status = IconvConverter::Status;

// 你好 in GBK and in UTF-8.
constexpr std::string_view kGbk = "\xC4\xE3\xBA\xC3";
constexpr std::string_view kUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";

// An encoding name iconv does not know leaves the converter invalid: convert then writes nothing,
// and convertAll returns false, with its output callback failing the test if it is ever reached.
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

// UTF-16 as char16_t arrays hold it, both ways: what the window's strings go through. An
// ASCII letter read in the wrong byte order would be another character, and a surrogate pair
// an invalid sequence.
TEST(IconvConverterTest, NativeUtf16IsTheMachinesByteOrder)
{
    // One ASCII letter, two hanzi and one character outside the Basic Multilingual Plane, which
    // char16_t stores as a surrogate pair, so five units in all.
    constexpr std::u16string_view kUnits = u"A你好\U0001F600";
    // Nine bytes: one for the letter, two for each hanzi and four for the last character.
    constexpr std::string_view kGb18030 = "A\xC4\xE3\xBA\xC3\x94\x39\xFC\x36";
    // The five units seen as ten raw bytes, the form convert reads and writes.
    const std::string_view utf16(reinterpret_cast<const char*>(kUnits.data()),
                                 kUnits.size() * sizeof(char16_t));

    // The target encoding comes first and the source second, as in every converter in these tests.
    IconvConverter encoder("GB18030", kNativeUtf16);
    std::array<char, 64> bytes;
    const IconvConverter::Result encoded = encoder.convert(utf16, bytes);
    EXPECT_EQ(encoded.status, Status::Done);
    // All ten input bytes must be consumed, so the surrogate pair was taken as one character.
    EXPECT_EQ(encoded.read, utf16.size());
    EXPECT_EQ(Hex(std::string_view(bytes.data(), encoded.written)), Hex(kGb18030));

    IconvConverter decoder(kNativeUtf16, "GB18030");
    // Zero-filled so that units the decoder leaves untouched hold a known value; the span covers
    // all 32 bytes.
    std::array<char16_t, 16> units {};
    const IconvConverter::Result decoded = decoder.convert(
        kGb18030, std::span<char>(reinterpret_cast<char*>(units.data()), sizeof units));
    EXPECT_EQ(decoded.status, Status::Done);
    // Checked before the comparison so that it reads only units the decoder wrote: ten bytes for
    // five units.
    ASSERT_EQ(decoded.written, utf16.size()); // no byte-order mark
    EXPECT_EQ(std::u16string_view(units.data(), kUnits.size()), kUnits);
}

// One call of convert: the GBK input, the size of the output buffer, and the expected bytes read,
// bytes written and status.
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

// A fresh converter for each case, so no state carries over from an earlier case.
TEST_P(IconvStepTest, ReportsHowFarItGot)
{
    const StepCase& c = GetParam();
    IconvConverter converter("UTF-8", "GBK");
    // The output buffer is outSize zero bytes, and only its first written bytes are compared.
    std::string out(c.outSize, '\0');
    const IconvConverter::Result result = converter.convert(c.in, out);
    EXPECT_EQ(result.read, c.read);
    EXPECT_EQ(Hex(std::string_view(out.data(), result.written)), Hex(c.written));
    EXPECT_EQ(result.status, c.status);
}

// In InvalidAfterAscii and CutOffCharacter the ASCII letters are converted and counted as read,
// while the bad byte and the lone lead byte at the end stay unread; the status tells the two apart
// as Invalid and Incomplete.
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

// Each of the 50 rounds adds two hanzi and one bad byte; the handler writes a question mark for
// the bad byte and reports one byte consumed.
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
    // Counts calls of the output callback: a 4-byte buffer holds one 3-byte hanzi, so two flushes
    // per round over 50 rounds give 100.
    std::size_t pieces = 0;
    const bool whole = converter.convertAll(
        input, buffer,
        [&](std::string_view piece) {
            out += piece;
            ++pieces;
        },
        [&out](std::string_view rest) {
            // The handler is given the rest of the input, starting at the bad byte.
            EXPECT_EQ(rest.substr(0, 1), "\xFF");
            out += '?';
            // Returning 1 tells convertAll to skip that byte and go on.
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
    // A handler returning 0 skips nothing, so convertAll gives up at the bad byte: only the text
    // before it reaches the output.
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
    // A 2-byte buffer can never hold the first hanzi, so convertAll reports failure instead of
    // trying again without end.
    EXPECT_FALSE(converter.convertAll(
        kGbk, buffer, [](std::string_view) {}, [](std::string_view) { return std::size_t {1}; }));
}

TEST(IconvConverterTest, AConverterIsReusableAfterAnError)
{
    IconvConverter converter("UTF-8", "GBK");
    std::array<char, 16> out;
    // The lone lead byte ends the first call mid-character; the second call must still convert a
    // new input in full, so nothing left from the failed call may leak into it.
    EXPECT_EQ(converter.convert("a\xC4", out).status, Status::Incomplete);
    const IconvConverter::Result result = converter.convert(kGbk, out);
    EXPECT_EQ(result.status, Status::Done);
    EXPECT_EQ(Hex(std::string_view(out.data(), result.written)), Hex(kUtf8));
}

} // namespace
} // namespace pelmora
