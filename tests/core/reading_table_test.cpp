// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "core/convert.h"
#include "core/reading_table.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Gbk;
using testing::GbkBytes;
using testing::Utf8;

// One row for each GB2312 hanzi; both the row count and the number of CR LF breaks in the raw text
// are checked against it.
constexpr int32_t kRows = 6763;

struct Row
{
    std::string key;
    std::string reading;
};

// Each test loads the table before it runs and releases it afterwards, so every test starts from a
// freshly loaded ReadingTable.
class ReadingTableTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadReadingTable(); }
    void TearDown() override { ReleaseReadingTable(); }

    // Splits row r (1-based, as at takes it) on the grave accent; a row with other than two fields
    // is recorded as a failure and gives an empty Row, so later checks fail on its sizes instead
    // of indexing out of range.
    static Row RowAt(int32_t r)
    {
        const TextArray fields = SplitText(ReadingTable.at(r), GbkText("`"));
        EXPECT_EQ(fields.count(), 2) << "row " << r;
        if (fields.count() != 2)
            return {};
        return {std::string(fields.at(1).bytes()), std::string(fields.at(2).bytes())};
    }

    // Casting through unsigned char keeps bytes of 0x80 and above from sign-extending; a lead of
    // 0xB0 and a trail of 0xA1 give 0xB0A1. The key must have at least two bytes.
    static unsigned KeyCode(const std::string& key)
    {
        return static_cast<unsigned>(static_cast<unsigned char>(key[0])) << 8 |
            static_cast<unsigned char>(key[1]);
    }
};

TEST_F(ReadingTableTest, HasOneLinePerHanzi)
{
    EXPECT_EQ(ReadingTable.count(), kRows);
    EXPECT_EQ(testing::Hex(ReadingTable.at(1).bytes()), "B0 A1 60 61");
}

TEST_F(ReadingTableTest, EveryLineIsKeyGraveAccentReading)
{
    for (int32_t r = 1; r <= ReadingTable.count(); ++r) {
        const std::string_view line = ReadingTable.at(r).bytes();
        ASSERT_FALSE(line.empty()) << "row " << r;
        // Lines are stored without their CR LF ends.
        ASSERT_NE(line.back(), '\r') << "row " << r;
        ASSERT_NE(line.back(), '\n') << "row " << r;
        const Row row = RowAt(r);
        ASSERT_EQ(row.key.size(), 2u) << "row " << r;
        const auto lead = static_cast<unsigned char>(row.key[0]);
        const auto trail = static_cast<unsigned char>(row.key[1]);
        // The GB2312 hanzi area: leads 0xB0 to 0xF7, trails 0xA1 to 0xFE.
        EXPECT_TRUE(lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) << "row " << r;
        ASSERT_GE(row.reading.size(), 1u) << "row " << r;
        // A reading is one to six lowercase letters with no tone digits.
        ASSERT_LE(row.reading.size(), 6u) << "row " << r;
        for (const char letter : row.reading)
            ASSERT_TRUE(letter >= 'a' && letter <= 'z') << "row " << r << ": " << row.reading;
    }
}

TEST_F(ReadingTableTest, KeysRiseInCodeOrderAsTheRowFormulaSays)
{
    unsigned previous = 0;
    for (int32_t r = 1; r <= ReadingTable.count(); ++r) {
        const unsigned code = KeyCode(RowAt(r).key);
        ASSERT_GT(code, previous) << "row " << r;
        // The five codes 0xD7FA to 0xD7FE hold no hanzi, so no row may carry them.
        ASSERT_FALSE(code >= 0xD7FA && code <= 0xD7FE) << "row " << r;
        const unsigned lead = code >> 8;
        const unsigned trail = code & 0xFF;
        // Each lead byte spans 94 rows, and leads from 0xD8 on drop five for the unused codes:
        // lead 0xD8 trail 0xA1 gives 40 × 94 + 0 + 1 − 5 = 3756, and 0xF7FE gives 71 × 94 + 93 + 1
        // − 5 = 6763, the last row.
        const int32_t expected =
            static_cast<int32_t>((lead - 0xB0) * 94 + (trail - 0xA1) + 1) - (lead >= 0xD8 ? 5 : 0);
        ASSERT_EQ(r, expected) << "key " << std::hex << code;
        previous = code;
    }
}

struct TellingRow
{
    int32_t row;
    const char* hanzi;
    const char* reading;
};

void PrintTo(const TellingRow& t, std::ostream* os)
{
    *os << "row " << t.row << " should hold " << t.hanzi << " and \"" << t.reading << "\"";
}

class TellingRowTest : public ReadingTableTest, public ::testing::WithParamInterface<TellingRow>
{ };

TEST_P(TellingRowTest, HoldsItsReading)
{
    const TellingRow& t = GetParam();
    const Row row = RowAt(t.row);
    EXPECT_EQ(row.key, GbkBytes(t.hanzi));
    EXPECT_EQ(row.reading, t.reading);
}

// The rows include the first and last of each level (1, 3755, 3756, 6763), characters with several
// readings, and rows that read lv or nv.
INSTANTIATE_TEST_SUITE_P(
    Rows, TellingRowTest,
    ::testing::Values(TellingRow {1, "啊", "a"}, TellingRow {2, "阿", "a"},
                      TellingRow {94, "剥", "bo"}, TellingRow {95, "薄", "bo"},
                      TellingRow {161, "便", "bian"}, TellingRow {244, "藏", "cang"},
                      TellingRow {266, "差", "cha"}, TellingRow {286, "长", "chang"},
                      TellingRow {297, "朝", "chao"}, TellingRow {387, "传", "chuan"},
                      TellingRow {505, "得", "de"}, TellingRow {526, "地", "di"},
                      TellingRow {557, "调", "diao"}, TellingRow {592, "都", "du"},
                      TellingRow {1099, "会", "hui"}, TellingRow {1401, "觉", "jue"},
                      TellingRow {1558, "乐", "le"}, TellingRow {1641, "了", "liao"},
                      TellingRow {1722, "戮", "lu"}, TellingRow {1723, "驴", "lv"},
                      TellingRow {1734, "率", "lv"}, TellingRow {1736, "绿", "lv"},
                      TellingRow {1737, "峦", "luan"}, TellingRow {1744, "略", "lue"},
                      TellingRow {1988, "女", "nv"}, TellingRow {3056, "行", "xing"},
                      TellingRow {3472, "曾", "zeng"}, TellingRow {3628, "重", "zhong"},
                      TellingRow {3755, "座", "zuo"}, TellingRow {3756, "亍", "chu"},
                      TellingRow {5870, "钕", "nv"}, TellingRow {6763, "齄", "zha"}),
    [](const auto& row) { return "Row" + std::to_string(row.param.row); });

TEST_F(ReadingTableTest, ExactlyTheTwentyFourUmlautRowsUseV)
{
    std::set<int32_t> expected;
    for (int32_t r = 1723; r <= 1736; ++r)
        expected.insert(r);
    // Rows 1723 to 1736 make fourteen, and these ten bring the set to 24.
    for (const int32_t r : {4378, 4833, 5374, 5627, 6006, 6163, 1988, 5733, 5870, 6399})
        expected.insert(r);
    ASSERT_EQ(expected.size(), 24u);

    std::set<int32_t> found;
    for (int32_t r = 1; r <= ReadingTable.count(); ++r) {
        const std::string reading = RowAt(r).reading;
        if (reading.find('v') != std::string::npos) {
            found.insert(r);
            EXPECT_TRUE(reading == "lv" || reading == "nv") << "row " << r << ": " << reading;
        }
    }
    EXPECT_EQ(found, expected);
}

TEST_F(ReadingTableTest, LevelOneReadingsAreInFilingOrder)
{
    // "lv" and "nv" file between "lu"/"nu" and "luan"/"nuan"; rows 94 and 95 read "bo"
    // though the character set files them under "bao".
    auto filingKey = [](const std::string& reading) -> std::string {
        if (reading.size() == 2 && reading[1] == 'v')
            return reading.substr(0, 1) + "u\x01"; // just after "lu", before "lua"
        return reading;
    };
    std::string previous;
    // Only level one, rows 1 to 3755, is checked for order.
    for (int32_t r = 1; r <= 3755; ++r) {
        if (r == 94 || r == 95)
            continue;
        const std::string key = filingKey(RowAt(r).reading);
        // Plain byte order, and equal neighbours pass, since many rows share a reading.
        ASSERT_LE(previous, key) << "row " << r;
        previous = key;
    }
}

TEST_F(ReadingTableTest, LoadingAgainReplacesTheListAndResetsTheScan)
{
    // A position other than 1, which loading must put back.
    ScanPosition = 7;
    LoadReadingTable();
    EXPECT_EQ(ScanPosition, 1);
    EXPECT_EQ(ReadingTable.count(), kRows);
}

TEST(ReadingTableLifecycleTest, ReleaseEmptiesTheListLoadedOrNot)
{
    // Releasing before any load and twice in a row must both leave the list empty.
    ReleaseReadingTable();
    EXPECT_EQ(ReadingTable.count(), 0);
    ReleaseReadingTable();
    EXPECT_EQ(ReadingTable.count(), 0);
    LoadReadingTable();
    ReleaseReadingTable();
    EXPECT_EQ(ReadingTable.count(), 0);
}

TEST(ReadingTableTextTest, EndsWithoutLineBreakAndHoldsNoStrayControlBytes)
{
    const std::string_view text = ReadingTableText.bytes();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    std::size_t crlf = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Every CR is followed by LF and every LF is preceded by CR, so only CR LF pairs break
            // lines.
            ASSERT_EQ(text[i + 1], '\n') << "at byte " << i;
            ++crlf;
        } else if (text[i] == '\n') {
            ASSERT_EQ(text[i - 1], '\r') << "at byte " << i;
        }
    }
    // 6763 rows are joined by 6762 breaks, with none after the last.
    EXPECT_EQ(crlf, static_cast<std::size_t>(kRows - 1));
}

struct RealConversion
{
    const char* name;
    const char* input;
    const char* expected;
};

void PrintTo(const RealConversion& c, std::ostream* os)
{
    *os << c.name << ": \"" << c.input << "\" should give \"" << c.expected << "\"";
}

class RealTableConvertTest : public ReadingTableTest,
                             public ::testing::WithParamInterface<RealConversion>
{ };

TEST_P(RealTableConvertTest, GivesTheReadings)
{
    const RealConversion& c = GetParam();
    // The full loaded table is used instead of the small fixture, and the scan position must be
    // back at 1 afterwards.
    EXPECT_EQ(Utf8(ConvertText(Gbk(c.input), GbkText("-"), ReadingTable)), c.expected);
    EXPECT_EQ(ScanPosition, 1);
}

// Polyphones get the single reading their row holds, as rows 1641, 286, 592 and 3472 show.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealTableConvertTest,
    ::testing::Values(RealConversion {"NiHao", "你好", "-ni-hao"},
                      RealConversion {"Umlaut", "绿女", "-lv-nv"},
                      RealConversion {"FirstRow", "啊", "-a"},
                      RealConversion {"LastRow", "齄", "-zha"},
                      RealConversion {"FullWidthComma", "中文，好", "-zhong-wen-hao"},
                      RealConversion {"AsciiBefore", "a你好", "-ni-hao"},
                      RealConversion {"DigitBefore", "1你好啊", "-ni-hao-a"},
                      RealConversion {"OutsideGb2312", "我們", "-wo"},
                      RealConversion {"Polyphones", "了长都曾", "-liao-chang-du-zeng"}),
    testing::CaseName());

} // namespace
} // namespace pelmora
