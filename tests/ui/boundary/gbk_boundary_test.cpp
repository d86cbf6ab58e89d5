// SPDX-License-Identifier: MIT
#include <bit>
#include <gtest/gtest.h>
#include <random>
#include <span>

#include <QString>

#include "core/iconv_converter.h"
#include "tests/support/gbk.h"
#include "ui/boundary/gbk_boundary.h"

namespace pelmora {
namespace {

using testing::GbkBytes;
using testing::Hex;

// The units glibc decodes from `bytes`, or nothing where it reads no character there.
QString DecodedByGlibc(IconvConverter& decoder, std::string_view bytes)
{
    char16_t units[8];
    const std::span<char> out(reinterpret_cast<char*>(units), sizeof units);
    const IconvConverter::Result result = decoder.convert(bytes, out);
    if (result.status != IconvConverter::Status::Done)
        return {};
    return QString::fromUtf16(units, static_cast<qsizetype>(result.written / 2));
}

TEST(GbkBoundaryTest, GbkCharactersGiveTheirGbkBytes)
{
    const QString text = QStringLiteral("你好, world！\r\n中文，绿女");
    EXPECT_EQ(Hex(ToGbkText(text).bytes()), Hex(GbkBytes("你好, world！\r\n中文，绿女")));
}

TEST(GbkBoundaryTest, CharactersOutsideGbkSurviveTheRoundTrip)
{
    // An emoji, a hanzi of the supplementary planes, a Korean syllable, a euro sign, and 𠂇, one
    // of the hanzi that glibc before 2.41 writes with two bytes and 2.41 with four.
    const QString text = QString::fromUtf8("a😀b𠀀c한€𠂇");
    const GbkText gbk = ToGbkText(text);
    EXPECT_EQ(FromGbkText(gbk), text);
    EXPECT_EQ(gbk.bytes().substr(0, 1), "a");
}

// The private-use characters that glibc's GB18030 cannot write before glibc 2.41.
constexpr char16_t kUnwritable[] = {0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794,
                                    0xE795, 0xE796, 0xE816, 0xE817, 0xE818, 0xE81E, 0xE826, 0xE82B,
                                    0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864};

TEST(GbkBoundaryTest, PrivateUseCharactersWithoutGlibcCodeSurviveTheRoundTrip)
{
    QString text = QString::fromUtf16(kUnwritable, std::size(kUnwritable));
    text += QString::fromUtf16(u"a\uE000\uF8FF");
    EXPECT_EQ(FromGbkText(ToGbkText(text)), text);
}

// Whatever glibc's edition of GB18030, the bytes a private-use character is written as are read
// by glibc as that character or as nothing, never as another character.
TEST(GbkBoundaryTest, PrivateUseCodesCollideWithNoOtherCharacter)
{
    IconvConverter decoder(kNativeUtf16, "GB18030");
    for (const char16_t unit : kUnwritable) {
        const GbkText gbk = ToGbkText(QString(QChar(unit)));
        const QString read = DecodedByGlibc(decoder, gbk.bytes());
        EXPECT_TRUE(read.isEmpty() || read == QString(QChar(unit)))
            << std::hex << static_cast<int>(unit) << ": " << Hex(gbk.bytes());
    }
}

// Every character there is, in one text: glibc 2.41 changed which bytes some of them are written
// as (the 24 above, and the six hanzi whose two-byte codes went back to private-use characters);
// none may come back as another.
TEST(GbkBoundaryTest, EveryCharacterSurvivesTheRoundTrip)
{
    QString text;
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        if (code < 0xD800 || code > 0xDFFF)
            text += QString::fromUcs4(&code, 1);
    }
    const QString back = FromGbkText(ToGbkText(text));
    ASSERT_EQ(back.size(), text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        ASSERT_EQ(back.at(i).unicode(), text.at(i).unicode()) << "at unit " << i;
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
    const char16_t units[] = {u'a', 0xD800, u'b', 0xDC00};
    const QString text = QString::fromUtf16(units, 4);
    EXPECT_EQ(FromGbkText(ToGbkText(text)), QString::fromUtf16(u"a\uFFFDb\uFFFD"));
}

TEST(GbkBoundaryTest, BytesThatFormNoCharacterBecomeReplacementCharacters)
{
    // A lead byte before a blank (no trail byte), 0x80 and 0xFF alone, and a lead byte at
    // the end. (A lead byte before a letter is a character: letters are GBK trail bytes.)
    const GbkText bytes("\x81"
                        " "
                        "\x80"
                        "b"
                        "\xFF"
                        "c"
                        "\xC4");
    EXPECT_EQ(FromGbkText(bytes), QString::fromUtf16(u"\uFFFD \uFFFDb\uFFFDc\uFFFD"));
}

TEST(GbkBoundaryTest, LongTextCrossesChunkBoundariesIntact)
{
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += (i % 7 == 0) ? QString::fromUtf8("😀") : QString::fromUtf8("好a");
    EXPECT_EQ(FromGbkText(ToGbkText(text)), text);
}

// Any code point of any plane except the surrogates, NUL included, with the planes that
// hold most characters drawn more often.
char32_t RandomCodePoint(std::mt19937& random)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<char32_t> ascii(0x00, 0x7F);
    std::uniform_int_distribution<char32_t> bmp(0x80, 0xFFFF);
    std::uniform_int_distribution<char32_t> any(0x10000, 0x10FFFF);
    for (;;) {
        const int k = kind(random);
        const char32_t c = k < 3 ? ascii(random) : k < 8 ? bmp(random) : any(random);
        if (c < 0xD800 || c > 0xDFFF)
            return c;
    }
}

TEST(GbkBoundaryPropertyTest, RandomTextSurvivesTheRoundTripWithoutNuls)
{
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> length(0, 48);
    for (int round = 0; round < 5000; ++round) {
        std::u32string codePoints;
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            codePoints += RandomCodePoint(random);
        const QString text =
            QString::fromUcs4(codePoints.data(), static_cast<qsizetype>(codePoints.size()));
        QString withoutNuls = text;
        withoutNuls.remove(QChar(u'\0'));

        const GbkText gbk = ToGbkText(text);
        ASSERT_EQ(gbk.bytes().find('\0'), std::string_view::npos) << "round " << round;
        ASSERT_EQ(FromGbkText(gbk), withoutNuls) << "round " << round;
    }
}

TEST(GbkBoundaryPropertyTest, EveryGbkCharacterGivesItsOwnBytes)
{
    IconvConverter decoder(kNativeUtf16, "GBK");
    ASSERT_TRUE(decoder.valid());
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString character = DecodedByGlibc(decoder, std::string_view(code, 2));
            if (character.isEmpty())
                continue; // no character at this code
            ++characters;
            ASSERT_EQ(Hex(ToGbkText(character).bytes()), Hex(std::string_view(code, 2)))
                << "code " << Hex(std::string_view(code, 2));
        }
    }
    for (int byte = 1; byte < 0x80; ++byte) {
        const char ascii = static_cast<char>(byte);
        ASSERT_EQ(ToGbkText(QString(QChar(byte))).bytes(), std::string_view(&ascii, 1));
    }
    // GBK's double-byte area, as glibc defines it.
    EXPECT_EQ(characters, 21791);
}

} // namespace
} // namespace pelmora
