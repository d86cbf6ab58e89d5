// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

#include "core/split_text.h"
#include "core/text.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Hex;

// The elements of a TextArray, or of the TextPair a split may hand to its step.
template<class List>
std::vector<std::string> Pieces(const List& list)
{
    std::vector<std::string> out;
    for (int32_t i = 1; i <= list.count(); ++i)
        out.emplace_back(list.at(i).bytes());
    return out;
}

std::string ShowPieces(const std::vector<std::string>& pieces)
{
    std::string shown;
    for (const std::string& piece : pieces)
        shown += "[" + Hex(piece) + "]";
    return shown;
}

// The one-byte split takes a shortcut for texts shaped like table lines and scans the rest;
// these are the shapes at the edges of the shortcut, each with the pieces the scan gives.
struct AtByteCase
{
    const char* name;
    std::string text;
    char delimiter;
    std::vector<std::string> expected;
};

void PrintTo(const AtByteCase& c, std::ostream* os)
{
    *os << c.name << ": [" << Hex(c.text) << "] at " << Hex(std::string(1, c.delimiter))
        << " should be " << ShowPieces(c.expected);
}

class SplitTextAtByteTest : public ::testing::TestWithParam<AtByteCase>
{ };

TEST_P(SplitTextAtByteTest, GivesThePiecesOfTheScan)
{
    const AtByteCase& c = GetParam();
    const GbkText text(c.text);
    ASSERT_EQ(text.bytes(), c.text) << "a case's text holds no zero byte";
    EXPECT_EQ(ShowPieces(Pieces(SplitTextAtByte(text, c.delimiter))), ShowPieces(c.expected));
    EXPECT_EQ(ShowPieces(Pieces(SplitTextScan(text.bytes(), std::string(1, c.delimiter)))),
              ShowPieces(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextAtByteTest,
    ::testing::Values(
        AtByteCase {"TableLine", "\xB0\xA1`a", '`', {"\xB0\xA1", "a"}},
        AtByteCase {"LongestShortLine", "\xB0\xA1`abcdefghijkl", '`', {"\xB0\xA1", "abcdefghijkl"}},
        AtByteCase {"SixteenBytes", "\xB0\xA1`abcdefghijklm", '`', {"\xB0\xA1", "abcdefghijklm"}},
        // No reading: the scan gives the key alone, no empty second piece.
        AtByteCase {"KeyAndAccentOnly", "\xB0\xA1`", '`', {"\xB0\xA1"}},
        // The accent as the key's second byte belongs to the key.
        AtByteCase {"AccentAsSecondByte", "\xB0`\x60z", '`', {"\xB0`", "z"}},
        AtByteCase {"AccentAsSecondByteOnly", "\xB0`xyz", '`', {"\xB0`xyz"}},
        AtByteCase {"SecondAccentInReading", "\xB0\xA1`a`b", '`', {"\xB0\xA1", "a", "b"}},
        AtByteCase {"TrailingAccent", "\xB0\xA1`ab`", '`', {"\xB0\xA1", "ab"}},
        AtByteCase {"LeadByteInReading", "\xB0\xA1`a\xC4\xE3", '`', {"\xB0\xA1", "a\xC4\xE3"}},
        AtByteCase {"LoneLeadByteAtEnd", "\xB0\xA1`a\xC4", '`', {"\xB0\xA1", "a\xC4"}},
        AtByteCase {"SingleByteKey", "ab`c", '`', {"ab", "c"}},
        AtByteCase {"LeadingAccent", "`\xB0\xA1z", '`', {"", "\xB0\xA1z"}},
        // A delimiter of 0x80 or more: the key's lead byte is the delimiter.
        AtByteCase {"LeadByteDelimiter", "\xB0\xA1\xB0z", '\xB0', {"", "\xA1\xB0z"}},
        AtByteCase {"LeadByteDelimiterAfterKey", "\xC4\xE3\xB0z", '\xB0', {"\xC4\xE3", "z"}},
        // A zero byte is in no text, so a zero delimiter matches nowhere, padding included.
        AtByteCase {"ZeroDelimiter", "\xB0\xA1`a", '\0', {"\xB0\xA1`a"}},
        AtByteCase {"Empty", "", '`', {}}),
    testing::CaseName());

// SplitText with a step hands the step the pieces SplitText returns, once; texts shaped like
// table lines go by the shortcut, as a TextPair, and every other text as a TextArray.
struct StepCase
{
    const char* name;
    std::string text;
    std::string delimiter;
    std::vector<std::string> expected;
    bool shortcut;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name << ": [" << Hex(c.text) << "] at [" << Hex(c.delimiter) << "] should be "
        << ShowPieces(c.expected) << (c.shortcut ? " by the shortcut" : " by the scan");
}

class SplitTextWithStepTest : public ::testing::TestWithParam<StepCase>
{ };

TEST_P(SplitTextWithStepTest, HandsTheStepThePiecesOnce)
{
    const StepCase& c = GetParam();
    const GbkText text(c.text);
    const GbkText delimiter(c.delimiter);
    int calls = 0;
    bool byShortcut = false;
    std::vector<std::string> handed;
    const int returned = SplitText(text, delimiter, [&](const auto& pieces) {
        ++calls;
        byShortcut = std::is_same_v<std::decay_t<decltype(pieces)>, TextPair>;
        handed = Pieces(pieces);
        return 7;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, 7);
    EXPECT_EQ(ShowPieces(handed), ShowPieces(c.expected));
    EXPECT_EQ(ShowPieces(Pieces(SplitText(text, delimiter))), ShowPieces(c.expected));
    EXPECT_EQ(byShortcut, c.shortcut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextWithStepTest,
    ::testing::Values(
        StepCase {"TableLine", "\xB0\xA1`a", "`", {"\xB0\xA1", "a"}, true},
        StepCase {"LongestReading", "\xF7\xFE`zhuang", "`", {"\xF7\xFE", "zhuang"}, true},
        StepCase {
            "LongestShortLine", "\xB0\xA1`abcdefghijkl", "`", {"\xB0\xA1", "abcdefghijkl"}, true},
        StepCase {
            "SixteenBytes", "\xB0\xA1`abcdefghijklm", "`", {"\xB0\xA1", "abcdefghijklm"}, false},
        StepCase {"KeyAndAccentOnly", "\xB0\xA1`", "`", {"\xB0\xA1"}, false},
        // The key's second byte may be anything, the accent too.
        StepCase {"AccentAsSecondByte", "\xB0`\x60z", "`", {"\xB0`", "z"}, true},
        StepCase {"SecondAccentInReading", "\xB0\xA1`a`b", "`", {"\xB0\xA1", "a", "b"}, false},
        StepCase {"LeadByteInReading", "\xB0\xA1`a\xC4\xE3", "`", {"\xB0\xA1", "a\xC4\xE3"}, false},
        StepCase {"SingleByteKey", "ab`c", "`", {"ab", "c"}, false},
        StepCase {"NoDelimiter", "\xB0\xA1xyz", "`", {"\xB0\xA1xyz"}, false},
        // The shape is that of a table line for a one-byte delimiter only.
        StepCase {"TwoByteDelimiter", "\xB0\xA1`a", "\xA1`", {"\xB0\xA1`a"}, false},
        StepCase {"CrLf", "a\r\nb", "\r\n", {"a", "b"}, false},
        StepCase {"EmptyDelimiter", "\xB0\xA1`a", "", {"\xB0\xA1`a"}, false},
        StepCase {"Empty", "", "`", {}, false}),
    testing::CaseName());

// A line too long for the shortcut goes to the general split, whose list the step reads like
// the pair (the sanitizer run checks that it is released after the step).
TEST(SplitTextTest, StepReadsPiecesOfLongTextsToo)
{
    const std::string reading(40, 'x');
    const GbkText text("\xB0\xA1`" + reading);
    const std::size_t size = SplitText(
        text, GbkText("`"), [](const auto& pieces) { return pieces.at(2).bytes().size(); });
    EXPECT_EQ(size, reading.size());
}

TEST(SplitTextTest, LongTextCutAtOneByte)
{
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back("\xC4\xE3" + std::string(static_cast<std::size_t>(i % 20), 'x'));
        text += expected.back() + "`";
    }
    EXPECT_EQ(Pieces(SplitText(GbkText(text), GbkText("`"))), expected);
}

} // namespace
} // namespace pelmora
