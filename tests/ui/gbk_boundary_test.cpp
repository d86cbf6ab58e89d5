#include <QString>
#include <gtest/gtest.h>
#include <iconv.h>
#include <random>

#include "tests/support/gbk.h"
#include "ui/gbk_boundary.h"

namespace pelmora {
namespace {

    using testing::GbkBytes;
    using testing::Hex;

    TEST(GbkBoundaryTest, GbkCharactersGiveTheirGbkBytes)
    {
        const QString text = QStringLiteral("你好, world！\r\n中文，绿女");
        EXPECT_EQ(Hex(ToGbkText(text).bytes()), Hex(GbkBytes("你好, world！\r\n中文，绿女")));
    }

    TEST(GbkBoundaryTest, CharactersOutsideGbkSurviveTheRoundTrip)
    {
        // An emoji, a hanzi of the supplementary planes, a Korean syllable and a euro sign.
        const QString text = QString::fromUtf8("a😀b𠀀c한€");
        const GbkText gbk = ToGbkText(text);
        EXPECT_EQ(FromGbkText(gbk), text);
        EXPECT_EQ(gbk.bytes().substr(0, 1), "a");
    }

    TEST(GbkBoundaryTest, NulCharactersAreDropped)
    {
        const QString text = QString::fromUtf16(u"a\0b\0", 4);
        EXPECT_EQ(ToGbkText(text).bytes(), "ab");
        EXPECT_EQ(FromGbkText(ToGbkText(text)), QStringLiteral("ab"));
    }

    TEST(GbkBoundaryTest, EmptyStaysEmpty)
    {
        EXPECT_TRUE(ToGbkText(QString()).empty());
        EXPECT_TRUE(ToGbkText(QStringLiteral("")).empty());
        EXPECT_TRUE(FromGbkText(GbkText()).isEmpty());
    }

    TEST(GbkBoundaryTest, LoneSurrogateBecomesReplacementCharacter)
    {
        const char16_t units[] = { u'a', 0xD800, u'b', 0xDC00 };
        const QString text = QString::fromUtf16(units, 4);
        EXPECT_EQ(FromGbkText(ToGbkText(text)), QString::fromUtf16(u"a\uFFFDb\uFFFD"));
    }

    TEST(GbkBoundaryTest, BytesThatFormNoCharacterBecomeReplacementCharacters)
    {
        // A lead byte before a blank (no trail byte), 0x80 and 0xFF alone, and a lead byte at
        // the end. (A lead byte before a letter is a character: letters are GBK trail bytes.)
        const GbkText bytes("\x81" " " "\x80" "b" "\xFF" "c" "\xC4");
        EXPECT_EQ(FromGbkText(bytes), QString::fromUtf16(u"\uFFFD \uFFFDb\uFFFDc\uFFFD"));
    }

    TEST(GbkBoundaryTest, LongTextCrossesChunkBoundariesIntact)
    {
        QString text;
        for (int i = 0; i < 100000; ++i)
            text += (i % 7 == 0) ? QString::fromUtf8("😀") : QString::fromUtf8("好a");
        EXPECT_EQ(FromGbkText(ToGbkText(text)), text);
    }

} // namespace
} // namespace pelmora
