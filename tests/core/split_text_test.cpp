// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/text.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Hex;

// The elements of a list: a TextArray, or whatever SplitText hands to its step.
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

// The pieces of texts at the edges of the shapes a table line can take, cut at a one-byte
// delimiter, and of texts of other shapes cut at longer or empty delimiters. SplitText and
// SplitText with a step must give the same pieces for every one of them.
struct SplitCase
{
    const char* name;
    std::string text;
    std::string delimiter;
    std::vector<std::string> expected;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name << ": [" << Hex(c.text) << "] at [" << Hex(c.delimiter) << "] should be "
        << ShowPieces(c.expected);
}

class SplitTextPiecesTest : public ::testing::TestWithParam<SplitCase>
{ };

TEST_P(SplitTextPiecesTest, ListHoldsThePieces)
{
    const SplitCase& c = GetParam();
    const GbkText text(c.text);
    ASSERT_EQ(text.bytes(), c.text) << "a case's text holds no zero byte";
    EXPECT_EQ(ShowPieces(Pieces(SplitText(text, GbkText(c.delimiter)))), ShowPieces(c.expected));
}

TEST_P(SplitTextPiecesTest, StepIsHandedThePiecesOnce)
{
    const SplitCase& c = GetParam();
    const GbkText text(c.text);
    int calls = 0;
    std::vector<std::string> handed;
    const int returned = SplitText(text, GbkText(c.delimiter), [&](const auto& pieces) {
        ++calls;
        handed = Pieces(pieces);
        return 7;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, 7);
    EXPECT_EQ(ShowPieces(handed), ShowPieces(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextPiecesTest,
    ::testing::Values(
        SplitCase {"TableLine", "\xB0\xA1`a", "`", {"\xB0\xA1", "a"}},
        SplitCase {"LongestReading", "\xF7\xFE`zhuang", "`", {"\xF7\xFE", "zhuang"}},
        SplitCase {"LongestShortLine", "\xB0\xA1`abcdefghijkl", "`", {"\xB0\xA1", "abcdefghijkl"}},
        SplitCase {"SixteenBytes", "\xB0\xA1`abcdefghijklm", "`", {"\xB0\xA1", "abcdefghijklm"}},
        // No reading: the key alone, no empty second piece.
        SplitCase {"KeyAndAccentOnly", "\xB0\xA1`", "`", {"\xB0\xA1"}},
        // The accent as the key's second byte belongs to the key.
        SplitCase {"AccentAsSecondByte", "\xB0`\x60z", "`", {"\xB0`", "z"}},
        SplitCase {"AccentAsSecondByteOnly", "\xB0`xyz", "`", {"\xB0`xyz"}},
        SplitCase {"SecondAccentInReading", "\xB0\xA1`a`b", "`", {"\xB0\xA1", "a", "b"}},
        SplitCase {"TrailingAccent", "\xB0\xA1`ab`", "`", {"\xB0\xA1", "ab"}},
        SplitCase {"LeadByteInReading", "\xB0\xA1`a\xC4\xE3", "`", {"\xB0\xA1", "a\xC4\xE3"}},
        SplitCase {"LoneLeadByteAtEnd", "\xB0\xA1`a\xC4", "`", {"\xB0\xA1", "a\xC4"}},
        SplitCase {"SingleByteKey", "ab`c", "`", {"ab", "c"}},
        SplitCase {"LeadingAccent", "`\xB0\xA1z", "`", {"", "\xB0\xA1z"}},
        SplitCase {"NoDelimiter", "\xB0\xA1xyz", "`", {"\xB0\xA1xyz"}},
        // A delimiter of 0x80 or more: the key's lead byte is the delimiter.
        SplitCase {"LeadByteDelimiter", "\xB0\xA1\xB0z", "\xB0", {"", "\xA1\xB0z"}},
        SplitCase {"LeadByteDelimiterAfterKey", "\xC4\xE3\xB0z", "\xB0", {"\xC4\xE3", "z"}},
        // A zero byte is in no text: a delimiter of one zero byte is the empty delimiter.
        SplitCase {"ZeroDelimiter", "\xB0\xA1`a", std::string(1, '\0'), {"\xB0\xA1`a"}},
        SplitCase {"TwoByteDelimiter", "\xB0\xA1`a", "\xA1`", {"\xB0\xA1`a"}},
        SplitCase {"CrLf", "a\r\nb", "\r\n", {"a", "b"}},
        SplitCase {"EmptyDelimiter", "\xB0\xA1`a", "", {"\xB0\xA1`a"}},
        SplitCase {"Empty", "", "`", {}},
        // Texts of any shape, cut at any delimiter.
        SplitCase {"EmptyTextEmptyDelimiter", "", "", {}},
        SplitCase {"EmptyDelimiterGivesWholeText", "a,b", "", {"a,b"}},
        SplitCase {"TextShorterThanDelimiter", "a", "\r\n", {"a"}},
        SplitCase {"Simple", "a,b,c", ",", {"a", "b", "c"}},
        SplitCase {"TrailingDelimiterGivesNoEmptyLast", "a,b,", ",", {"a", "b"}},
        SplitCase {"TwoInARowGiveEmptyBetween", "a,,b", ",", {"a", "", "b"}},
        SplitCase {"OnlyDelimiter", ",", ",", {""}},
        SplitCase {"OnlyDelimiterTwice", ",,", ",", {"", ""}},
        SplitCase {"MultiByteDelimiter", "ab\r\ncd\r\nef", "\r\n", {"ab", "cd", "ef"}},
        SplitCase {"MultiBytePartialMatchIgnored", "a\rb\r\nc", "\r\n", {"a\rb", "c"}},
        // 0x60 as the second byte of a double-byte character is not a match.
        SplitCase {"GraveAccentInsideDoubleByte", "\xB0\x60x`y", "`", {"\xB0\x60x", "y"}},
        SplitCase {"LoneLeadByteAfterDelimiter", "a,\x81", ",", {"a", "\x81"}},
        SplitCase {"LoneLeadByteEndsScanEarly", "\x81", ",", {"\x81"}},
        // The lead byte takes the CR as its second byte, so this CR LF is no match.
        SplitCase {"DoubleByteSkipsOverDelimiterStart", "\x81\r\n", "\r\n", {"\x81\r\n"}},
        SplitCase {"HanziDelimiter",
                   "a\xC4\xE3"
                   "b\xC4\xE3"
                   "c",
                   "\xC4\xE3",
                   {"a", "b", "c"}},
        SplitCase {"HanziDelimiterNotMatchedOffBoundary",
                   "\xB0\xC4\xE3"
                   "b",
                   "\xC4\xE3",
                   {"\xB0\xC4\xE3"
                    "b"}}),
    testing::CaseName());

TEST(SplitTextTest, ManyElementsKeepOrder)
{
    const TextArray list = SplitText(GbkText("1,2,3,4,5,6,7"), GbkText(","));
    EXPECT_EQ(Pieces(list), (std::vector<std::string> {"1", "2", "3", "4", "5", "6", "7"}));
}

TEST(SplitTextTest, LeavesInputsUnchanged)
{
    const GbkText text = GbkText("a,b");
    const GbkText delimiter = GbkText(",");
    const TextArray pieces = SplitText(text, delimiter);
    EXPECT_EQ(pieces.count(), 2);
    EXPECT_EQ(text.bytes(), "a,b");
    EXPECT_EQ(delimiter.bytes(), ",");
}

// A step reads a long line's pieces too (the sanitizer run checks that they are released
// after it).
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
