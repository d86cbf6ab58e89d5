// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "core/text.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Gbk;
using testing::Hex;

// Builds a text straight from the given bytes. The same zero-dropping rule as any GbkText applies.
GbkText Bytes(std::string_view bytes)
{
    return GbkText(bytes);
}

// TextArray indices run from 1 to count().
std::vector<std::string> Elements(const TextArray& list)
{
    std::vector<std::string> out;
    for (int32_t i = 1; i <= list.count(); ++i)
        out.emplace_back(list.at(i).bytes());
    return out;
}

TEST(GbkTextTest, DefaultIsEmptyAndEqualToEmptyBytes)
{
    EXPECT_TRUE(GbkText().empty());
    EXPECT_EQ(GbkText(), GbkText(""));
    EXPECT_EQ(GbkText().bytes(), "");
}

TEST(GbkTextTest, EmptyViewWithoutStorageIsTheEmptyText)
{
    // A default string_view has a null data pointer and must still give the empty text.
    EXPECT_EQ(GbkText(std::string_view()), GbkText());
}

TEST(GbkTextTest, ZeroBytesAreDropped)
{
    using namespace std::string_view_literals;
    // Zero bytes are dropped wherever they appear. A text made of one zero byte equals the default
    // text.
    EXPECT_EQ(GbkText("a\0b\0\0c"sv).bytes(), "abc");
    EXPECT_EQ(GbkText("\0"sv), GbkText());
}

// An address range of `size` readable zero bytes with no memory behind it until touched.
class ReservedBytes
{
public:
    // A read-only, private, anonymous mapping made with MAP_NORESERVE. Its pages read as zeros and
    // commit no memory until touched. If the mapping fails, m_start is MAP_FAILED and the
    // destructor skips munmap.
    explicit ReservedBytes(std::size_t size)
        : m_size(size)
        , m_start(
              mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    { }
    ~ReservedBytes()
    {
        if (m_start != MAP_FAILED)
            munmap(m_start, m_size);
    }
    // Copying is deleted, so a range is unmapped exactly once.
    ReservedBytes(const ReservedBytes&) = delete;
    ReservedBytes& operator=(const ReservedBytes&) = delete;

    // Checked before use, because mmap can refuse a range this large.
    bool reserved() const { return m_start != MAP_FAILED; }
    std::string_view bytes() const { return {static_cast<const char*>(m_start), m_size}; }

private:
    std::size_t m_size;
    void* m_start;
};

TEST(GbkTextDeathTest, OneByteOverTheLongestTextIsTheOutOfMemoryError)
{
    // Refused before a byte is read or copied, so the range costs no memory. The longest text
    // itself stays short of INT32_MAX: the conversion's cursor goes one past its end.
    static_assert(kMaxTextLength < INT32_MAX);
    // One byte past kMaxTextLength, mapped but never touched.
    const ReservedBytes tooLong(std::size_t {kMaxTextLength} + 1);
    ASSERT_TRUE(tooLong.reserved());
    const std::string asked = std::to_string(std::size_t {kMaxTextLength} + 2); // with the zero
    // EXPECT_EXIT runs the construction in a child process. The child must exit with code 255 and
    // print the allocation-failure message naming the size it asked for. The message is matched
    // against its error output.
    EXPECT_EXIT(GbkText {tooLong.bytes()}, ::testing::ExitedWithCode(255),
                "分配 " + asked + " 字节内存失败!");
}

TEST(TextLengthTest, CountsBytes)
{
    EXPECT_EQ(TextLength(GbkText()), 0);
    // Lengths count bytes, not characters: the hanzi from Gbk takes two bytes and the letter one,
    // which gives 3.
    EXPECT_EQ(TextLength(Gbk("你a")), 3);
    EXPECT_EQ(TextLength(Bytes("hello")), 5);
}

// start is 1-based. length is the most bytes to take, and the result ends at the text's end if
// that comes first.
struct MidCase
{
    const char* name;
    std::string text;
    int32_t start;
    int32_t length;
    std::string expected;
};

void PrintTo(const MidCase& c, std::ostream* os)
{
    *os << c.name << ": TextMid([" << Hex(c.text) << "], " << c.start << ", " << c.length
        << ") should be [" << Hex(c.expected) << "]";
}

class TextMidTest : public ::testing::TestWithParam<MidCase>
{ };

TEST_P(TextMidTest, TakesBytes)
{
    const MidCase& c = GetParam();
    EXPECT_EQ(Hex(TextMid(Bytes(c.text), c.start, c.length).bytes()), Hex(c.expected));
}

// A start below 1 or past the end, a length of zero or below, and an empty text all give "". A
// length running past the end is clamped; for example, "abcdef" from 4 with 100 gives "def". Cuts
// ignore character boundaries. The long-text cases put the cut at the edges of a 16-byte unit and
// take start to both int32 extremes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMidTest,
    ::testing::Values(
        MidCase {"StartZero", "abc", 0, 2, ""}, MidCase {"StartNegative", "abc", -5, 10, ""},
        MidCase {"StartPastEnd", "abc", 4, 1, ""}, MidCase {"LengthZero", "abc", 1, 0, ""},
        MidCase {"LengthNegative", "abc", 1, -1, ""}, MidCase {"EmptyText", "", 1, 1, ""},
        MidCase {"LastByteAlone", "abc", 3, 1, "c"},
        MidCase {"LastByteLongLength", "abc", 3, 5, "c"},
        MidCase {"CutAtEnd", "abcdef", 4, 100, "def"},
        MidCase {"HugeLength", "abcdef", 2, INT32_MAX, "bcdef"},
        MidCase {"Middle", "abcdef", 2, 3, "bcd"},
        // 你好: C4 E3 BA C3; start 2 cuts the first hanzi.
        MidCase {"CutsDoubleByte", "\xC4\xE3\xBA\xC3", 2, 2, "\xE3\xBA"},
        MidCase {"WholeText", "\xC4\xE3\xBA\xC3", 1, 4, "\xC4\xE3\xBA\xC3"},
        // Two bytes of a text of 16 bytes or more, the conversion's unit, at the edges.
        MidCase {"TwoBytesOfLongText", "abcdefghijklmnopq", 3, 2, "cd"},
        MidCase {"LastTwoBytesOfLongText", "abcdefghijklmnopq", 16, 2, "pq"},
        MidCase {"LastByteOfLongText", "abcdefghijklmnopq", 17, 2, "q"},
        MidCase {"PastEndOfLongText", "abcdefghijklmnopq", 18, 2, ""},
        MidCase {"StartZeroInLongText", "abcdefghijklmnopq", 0, 2, ""},
        MidCase {"StartNegativeInLongText", "abcdefghijklmnopq", -1, 2, ""},
        MidCase {"StartLowestInLongText", "abcdefghijklmnopq", INT32_MIN, 2, ""},
        MidCase {"StartHighestInLongText", "abcdefghijklmnopq", INT32_MAX, 2, ""}),
    testing::CaseName());

struct CompareCase
{
    const char* name;
    std::string left;
    std::string right;
    int32_t expected;
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << c.name << ": CompareText([" << Hex(c.left) << "], [" << Hex(c.right) << "]) should be "
        << c.expected;
}

class CompareTextTest : public ::testing::TestWithParam<CompareCase>
{ };

// Swapping the operands must negate the result, so each case checks both orders.
TEST_P(CompareTextTest, ComparesUnsignedBytes)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(CompareText(Bytes(c.left), Bytes(c.right)), c.expected);
    EXPECT_EQ(CompareText(Bytes(c.right), Bytes(c.left)), -c.expected);
}

// Each expected result is -1, 0 or 1. "a" against "z" must give -1, not the byte difference.
INSTANTIATE_TEST_SUITE_P(Cases, CompareTextTest,
                         ::testing::Values(CompareCase {"EmptyEmpty", "", "", 0},
                                           CompareCase {"EmptyBelowNonEmpty", "", "a", -1},
                                           CompareCase {"Equal", "\xC4\xE3", "\xC4\xE3", 0},
                                           CompareCase {"HighByteAboveAscii", "\x41", "\xB0", -1},
                                           CompareCase {"PrefixIsSmaller", "ab", "abc", -1},
                                           CompareCase {"FirstDifferenceDecides", "abz", "aca", -1},
                                           CompareCase {"NoCaseFolding", "A", "a", -1},
                                           CompareCase {"ResultIsUnitNotDifference", "a", "z", -1}),
                         testing::CaseName());

// JoinTexts takes any number of parts and concatenates them in argument order. A single part gives
// its own bytes back.
TEST(JoinTextsTest, JoinsInOrder)
{
    EXPECT_EQ(JoinTexts(Bytes("ab"), Bytes("-"), Bytes("cd")).bytes(), "ab-cd");
    EXPECT_EQ(JoinTexts(Bytes("solo")).bytes(), "solo");
}

TEST(JoinTextsTest, EmptyPartsJoinToEmptyText)
{
    EXPECT_EQ(JoinTexts(GbkText(), GbkText(), GbkText()), GbkText());
    EXPECT_EQ(JoinTexts(Bytes("a"), GbkText(), Bytes("b")).bytes(), "ab");
}

TEST(JoinTextsTest, LeavesPartsUnchanged)
{
    const GbkText first = Bytes("first");
    const GbkText second = Bytes("second");
    EXPECT_EQ(JoinTexts(first, second).bytes(), "firstsecond");
    EXPECT_EQ(first.bytes(), "first");
    EXPECT_EQ(second.bytes(), "second");
}

TEST(JoinTextsTest, RvalueHeadMayAlsoBeAPart)
{
    // The head's storage is reused; parts that point into it must still read correctly,
    // both when the storage grows and when it does not.
    GbkText shortText = Bytes("ab");
    // shortText is cast to an rvalue for the head and also read as the second and third parts. The
    // result must still be three copies of the original.
    GbkText grown = JoinTexts(std::move(shortText), shortText, shortText);
    EXPECT_EQ(grown.bytes(), "ababab");

    GbkText inlineGrowing = Bytes("abcdefgh"); // stored inline; the result is not
    GbkText tripled = JoinTexts(std::move(inlineGrowing), inlineGrowing, inlineGrowing);
    EXPECT_EQ(tripled.bytes(), "abcdefghabcdefghabcdefgh");

    GbkText longText = Bytes(std::string(40, 'x'));
    GbkText self = JoinTexts(std::move(longText), longText);
    EXPECT_EQ(self.bytes(), std::string(80, 'x'));
}

// A thousand joins that each reuse the previous result as the head must build the full 3000-byte
// text, with nothing lost as the storage grows.
TEST(JoinTextsTest, RepeatedRvalueJoinBuildsTheWholeText)
{
    GbkText result;
    std::string expected;
    const GbkText part = Bytes("-ni");
    for (int i = 0; i < 1000; ++i) {
        result = JoinTexts(std::move(result), part);
        expected += "-ni";
    }
    EXPECT_EQ(result.bytes(), expected);
}

TEST(TextArrayTest, StartsEmpty)
{
    EXPECT_EQ(TextArray().count(), 0);
}

// The empty element must keep its place, and order must hold beyond the first elements.
TEST(TextArrayTest, AppendKeepsOrderPastTheInlineElements)
{
    TextArray list;
    for (const char* text : {"one", "", "three", "four"})
        list.append(Bytes(text));
    EXPECT_EQ(Elements(list), (std::vector<std::string> {"one", "", "three", "four"}));
}

// Appending to the copy must leave the source at three elements. A moved-from list must count
// zero, both after move construction and after move assignment over a non-empty list.
TEST(TextArrayTest, CopyIsIndependentAndMovedFromIsEmpty)
{
    TextArray list = SplitText(Bytes("a,b,c"), Bytes(","));
    TextArray copy = list;
    copy.append(Bytes("d"));
    EXPECT_EQ(list.count(), 3);

    TextArray moved = std::move(list);
    EXPECT_EQ(list.count(), 0); // NOLINT(bugprone-use-after-move): the rule under test
    EXPECT_EQ(Elements(moved), (std::vector<std::string> {"a", "b", "c"}));

    TextArray small = SplitText(Bytes("x,y"), Bytes(","));
    moved = std::move(small);
    EXPECT_EQ(small.count(), 0); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(Elements(moved), (std::vector<std::string> {"x", "y"}));
}

} // namespace
} // namespace pelmora
