// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "core/convert.h"
#include "core/fatal_error.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Gbk;
using testing::GbkBytes;
using testing::Utf8;

// A few lines in the built-in table's form. 愫 and 冒 are there so that a
// conversion pairing the halves of neighbouring characters would show their readings.
TextArray FixtureTable()
{
    TextArray table;
    for (const char* line : {"啊`a", "好`hao", "冒`mao", "绿`lv", "你`ni", "女`nv", "我`wo",
                             "文`wen", "中`zhong", "愫`su", "齄`zha"})
        table.append(Gbk(line));
    return table;
}

struct ConvertCase
{
    const char* name;
    std::string input; // GBK bytes
    std::string expected; // UTF-8
};

void PrintTo(const ConvertCase& c, std::ostream* os)
{
    *os << c.name << ": input [" << testing::Hex(c.input) << "] should give \"" << c.expected
        << "\"";
}

class ConvertTextTest : public ::testing::TestWithParam<ConvertCase>
{
protected:
    TextArray table = FixtureTable();
};

TEST_P(ConvertTextTest, ReadsCharacterByCharacter)
{
    const ConvertCase& c = GetParam();
    const GbkText result = ConvertText(GbkText(c.input), GbkText("-"), table);
    EXPECT_EQ(Utf8(result), c.expected);
    EXPECT_EQ(ScanPosition, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTextTest,
    ::testing::Values(
        ConvertCase {"Empty", "", ""}, ConvertCase {"OneAsciiByte", "x", ""},
        ConvertCase {"AsciiOnly", "hello", ""},
        ConvertCase {"TwoHanzi", GbkBytes("你好"), "-ni-hao"},
        ConvertCase {"RepeatedHanzi", GbkBytes("好好"), "-hao-hao"},
        ConvertCase {"TrailingAscii", GbkBytes("你a"), "-ni"},
        // One ASCII byte before a hanzi must not shift the reading onto the wrong bytes.
        ConvertCase {"OneAsciiBefore", GbkBytes("a你好"), "-ni-hao"},
        ConvertCase {"TwoAsciiBefore", GbkBytes("ab你好"), "-ni-hao"},
        ConvertCase {"DigitBefore", GbkBytes("1你好啊"), "-ni-hao-a"},
        ConvertCase {"LetterBeforeOne", GbkBytes("x好"), "-hao"},
        ConvertCase {"CrLfBetween", GbkBytes("你\r\n好"), "-ni-hao"},
        ConvertCase {"LetterAndCrLf", GbkBytes("a\r\n好"), "-hao"},
        ConvertCase {"FullWidthComma", GbkBytes("中文，好"), "-zhong-wen-hao"},
        // 們 is GBK but not GB2312, so it has no line.
        ConvertCase {"OutsideGb2312", GbkBytes("我們"), "-wo"},
        ConvertCase {"UmlautReadings", GbkBytes("绿女"), "-lv-nv"},
        ConvertCase {"FirstLine", GbkBytes("啊"), "-a"},
        ConvertCase {"LastLine", GbkBytes("齄"), "-zha"},
        // A lone lead byte at the end is no character; one before a hanzi eats its first
        // byte, as GBK decoding would.
        ConvertCase {"LoneLeadByteAtEnd", GbkBytes("你") + "\xC4", "-ni"},
        ConvertCase {"LeadByteThenAscii",
                     "\x81"
                     "a" +
                         GbkBytes("好"),
                     "-hao"},
        // Four-byte GB18030 forms read as two two-byte units that match no key.
        ConvertCase {"FourByteForm", "\x81\x30\x81\x30" + GbkBytes("好"), "-hao"}),
    testing::CaseName());

struct SeparatorCase
{
    const char* name;
    std::string separator; // UTF-8
    std::string expected; // UTF-8
};

void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    *os << c.name << ": separator \"" << c.separator << "\" should give \"" << c.expected << "\"";
}

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase>
{ };

TEST_P(SeparatorTest, PrecedesEveryReading)
{
    const SeparatorCase& c = GetParam();
    EXPECT_EQ(Utf8(ConvertText(Gbk("你好"), Gbk(c.separator), FixtureTable())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeparatorTest,
                         ::testing::Values(SeparatorCase {"Empty", "", "nihao"},
                                           SeparatorCase {"Blank", " ", " ni hao"},
                                           SeparatorCase {"SeveralBytes", "::", "::ni::hao"},
                                           SeparatorCase {"Hanzi", "无", "无ni无hao"}),
                         testing::CaseName());

TEST(ConvertTextTest, SameInputTwiceGivesSameResult)
{
    const TextArray table = FixtureTable();
    const GbkText input = Gbk("中文，你好 hello 我們");
    const GbkText first = ConvertText(input, GbkText("-"), table);
    EXPECT_EQ(ScanPosition, 1);
    EXPECT_EQ(ConvertText(input, GbkText("-"), table), first);
    EXPECT_EQ(Utf8(first), "-zhong-wen-ni-hao-wo");
}

TEST(ConvertTextTest, LeavesInputsUnchanged)
{
    const TextArray table = FixtureTable();
    const GbkText input = Gbk("你好");
    const GbkText separator = GbkText("-");
    EXPECT_EQ(Utf8(ConvertText(input, separator, table)), "-ni-hao");
    EXPECT_EQ(Utf8(input), "你好");
    EXPECT_EQ(separator.bytes(), "-");
    EXPECT_EQ(table.count(), 11);
}

TEST(ConvertTextTest, EmptyTableRecognisesNothing)
{
    EXPECT_EQ(ConvertText(Gbk("你好"), GbkText("-"), TextArray()), GbkText());
    EXPECT_EQ(ScanPosition, 1);
}

TEST(ConvertTextTest, FirstMatchingLineWins)
{
    TextArray table;
    table.append(Gbk("好`hao"));
    table.append(Gbk("好`hao4"));
    EXPECT_EQ(Utf8(ConvertText(Gbk("好"), GbkText(), table)), "hao");
}

TEST(ConvertTextTest, LongInputKeepsEveryReading)
{
    std::string input;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        input += GbkBytes(i % 3 == 0 ? "你" : "a好");
        expected += i % 3 == 0 ? "-ni" : "-hao";
    }
    EXPECT_EQ(Utf8(ConvertText(GbkText(input), GbkText("-"), FixtureTable())), expected);
}

void hexReporter(FatalText boxText)
{
    const std::string line = "BOX[" + testing::Hex(boxText.gbk) + "]";
    ::write(STDERR_FILENO, line.data(), line.size());
}

TEST(ConvertTextDeathTest, MatchingLineWithoutReadingIsFatal)
{
    TextArray table;
    table.append(Gbk("你")); // no grave accent: one field only
    EXPECT_EXIT((SetFatalErrorReporter(hexReporter),
                 static_cast<void>(ConvertText(Gbk("你"), GbkText(), table))),
                ::testing::ExitedWithCode(255),
                "BOX\\[" +
                    testing::Hex(GbkBytes(
                        "运行时出错!"
                        "\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n")) +
                    "\\]$");
}

TEST(ConvertTextDeathTest, EmptyTableLineIsFatal)
{
    TextArray table;
    table.append(GbkText()); // no fields at all
    EXPECT_EXIT(static_cast<void>(ConvertText(Gbk("你"), GbkText(), table)),
                ::testing::ExitedWithCode(255), "错误代码：1");
}

// Lines of other shapes than key, accent and letters are cut by the general split; the first
// field is still the key and the second the reading.
TEST(ConvertTextTest, LinesOfOtherShapesGiveTheirSecondField)
{
    TextArray table;
    table.append(Gbk("啊`a`b")); // three fields
    table.append(Gbk("你`ni你")); // a hanzi in the reading
    table.append(Gbk("好`haohaohaohaohao")); // 16 bytes and more
    table.append(GbkText("\xC4`x")); // the accent as the key's second byte: one field
    EXPECT_EQ(Utf8(ConvertText(Gbk("啊你好"), GbkText("-"), table)), "-a-ni你-haohaohaohaohao");
}

TEST(ConvertTextTest, UnmatchedLineWithoutReadingIsHarmless)
{
    TextArray table;
    table.append(Gbk("啊")); // one field, never matched
    table.append(Gbk("你`ni"));
    EXPECT_EQ(Utf8(ConvertText(Gbk("你"), GbkText(), table)), "ni");
}

} // namespace
} // namespace pelmora
