// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "core/text_block.h"
#include "tests/support/gbk.h"

namespace pelmora {
namespace {

using testing::Hex;

// Every block operation against the plain bytes it stands for, for each implementation this
// machine compiles. The blocks are a text's bytes followed by zeros, as GbkText stores them,
// built from bytes that matter to the operations: zero, the grave accent, the edges of the
// lead-byte range.
using Bytes = std::array<unsigned char, 16>;

// Copies the first 16 bytes a block hands out through data(), so any implementation can be
// compared byte for byte with the model arrays. It assumes data() points to at least 16 readable
// bytes.
template<class Block>
Bytes BytesOf(const Block& block)
{
    Bytes bytes;
    std::copy_n(reinterpret_cast<const unsigned char*>(block.data()), 16, bytes.begin());
    return bytes;
}

// A view of the first `size` bytes of a sample, used only to print failures with Hex. `size` must
// be at most 16.
std::string_view View(const Bytes& bytes, std::size_t size)
{
    return {reinterpret_cast<const char*>(bytes.data()), size};
}

// Builds the mask an implementation should give: bit i is set when test(bytes[i], byte) holds, so
// byte 0 maps to bit 0. For example, B0 A1 60 then zeros, tested with b >= 0x80, gives 0b11. Tests
// that need no second byte pass 0, which their lambda ignores.
uint32_t ModelMask(const Bytes& bytes, bool (*test)(unsigned char, unsigned char),
                   unsigned char byte)
{
    uint32_t mask = 0;
    for (uint32_t i = 0; i < 16; ++i)
        mask |= static_cast<uint32_t>(test(bytes[i], byte)) << i;
    return mask;
}

// The reference order: the first differing position decides, and bytes compare as unsigned char,
// so 0x41 sorts below 0xB0. The result is -1, 0 or 1, never the difference of the bytes. Identical
// arrays give 0.
int32_t ModelCompare(const Bytes& a, const Bytes& b)
{
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin());
    if (x == a.end())
        return 0;
    return *x < *y ? -1 : 1;
}

// Texts of 0 to 15 non-zero bytes, then zeros.
std::vector<Bytes> SampleTexts()
{
    // About two rounds in three draw only from these bytes, so the edge bytes turn up far more
    // often than uniform drawing would give. The other rounds draw from 1 to 255.
    constexpr unsigned char kInteresting[] = {0x01, 0x41, 0x60, 0x61, 0x7F,
                                              0x80, 0x81, 0xB0, 0xFE, 0xFF};
    // A fixed seed makes every run draw the same samples, so a failure reproduces.
    std::mt19937 random(20240611);
    std::vector<Bytes> texts;
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes {};
        // The size cycles through 0 to 15, so each length appears 250 times in 4000 rounds. Byte
        // 15 and every byte from `size` on stay zero, as in a stored short text.
        const std::size_t size = round % 16;
        for (std::size_t i = 0; i < size; ++i) {
            // `% 255 + 1` gives 1 to 255 and never zero. A zero inside the text would end it early
            // for SizeOf and for the block operations.
            bytes[i] = round % 3 == 0 ? static_cast<unsigned char>(random() % 255 + 1)
                                      : kInteresting[random() % std::size(kInteresting)];
        }
        texts.push_back(bytes);
    }
    return texts;
}

// The text's length is the index of the first zero byte. It is 16 only if no byte is zero, which
// SampleTexts never produces.
std::size_t SizeOf(const Bytes& bytes)
{
    return static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin());
}

// An empty fixture. Each TYPED_TEST below runs once per type in Implementations, and the SSE2
// block joins that list only when PELMORA_TEXT_BLOCK_SSE2 is set.
template<class Block>
class TextBlockTest : public ::testing::Test
{ };

using Implementations = ::testing::Types<text_block::PortableBlock
#if PELMORA_TEXT_BLOCK_SSE2
                                         ,
                                         text_block::Sse2Block
#endif
                                         >;
TYPED_TEST_SUITE(TextBlockTest, Implementations);

TYPED_TEST(TextBlockTest, FromBytesReadsOnlyItsBytesAndPadsWithZeros)
{
    for (const Bytes& text : SampleTexts()) {
        const std::size_t size = SizeOf(text);
        // Exactly the text's bytes on the heap: an address sanitizer reports any read past them.
        const std::vector<char> source(text.begin(), text.begin() + static_cast<long>(size));
        // fromBytes, given only `size` bytes, must still yield a full block of the text and then
        // zeros. load, given all 16 bytes of the array, must yield the same block.
        const TypeParam block = TypeParam::fromBytes(source.data(), static_cast<uint32_t>(size));
        ASSERT_EQ(BytesOf(block), text) << Hex(View(text, size));
        ASSERT_EQ(BytesOf(TypeParam::load(reinterpret_cast<const char*>(text.data()))), text);
    }
}

// leadBytes must set a bit for each byte of 0x80 or more. bytesEqualTo must set a bit for each
// byte equal to the probe. Probing 0x00 also checks that the padding zeros show up as set bits.
TYPED_TEST(TextBlockTest, MasksMarkLeadBytesAndOneByte)
{
    for (const Bytes& text : SampleTexts()) {
        const TypeParam block = TypeParam::load(reinterpret_cast<const char*>(text.data()));
        ASSERT_EQ(block.leadBytes(),
                  ModelMask(
                      text, [](unsigned char b, unsigned char) { return b >= 0x80; }, 0))
            << Hex(View(text, 16));
        for (const unsigned char byte : std::array<unsigned char, 4> {0x00, 0x60, 0x81, 0xFF}) {
            ASSERT_EQ(block.bytesEqualTo(static_cast<char>(byte)),
                      ModelMask(
                          text, [](unsigned char b, unsigned char w) { return b == w; }, byte))
                << Hex(View(text, 16)) << " against " << int {byte};
        }
    }
}

// The shape test against the masks it stands for, on the samples and on texts made to be
// one byte away from the shape (random samples rarely have it).
TYPED_TEST(TextBlockTest, ShapeTestAgreesWithTheMasks)
{
    // Random samples almost never have the shape, so the list is extended with one shaped text and
    // 80 variants. Each variant replaces one position with one of five bytes. Some variants still
    // match, for example those that change byte 1 or put 0x41 after the accent.
    std::vector<Bytes> texts = SampleTexts();
    const Bytes shaped {0xB0, 0xA1, 0x60, 'a', 'b'};
    texts.push_back(shaped);
    for (std::size_t i = 0; i < 16; ++i) {
        for (const unsigned char byte :
             std::array<unsigned char, 5> {0x00, 0x41, 0x60, 0x80, 0xFF}) {
            Bytes changed = shaped;
            changed[i] = byte;
            texts.push_back(changed);
        }
    }
    std::size_t matches = 0;
    for (const Bytes& text : texts) {
        const TypeParam block = TypeParam::load(reinterpret_cast<const char*>(text.data()));
        for (const unsigned char byte : std::array<unsigned char, 4> {0x00, 0x60, 0x81, 0xFF}) {
            // The model of the shape test. The lead mask, ignoring bit 1, must be exactly 0b1:
            // byte 0 is 0x80 or more, and no byte from index 2 on is. The equality mask, ignoring
            // bit 1, must be exactly 0b100: byte 2 is the probe, and no later byte is. For B0 A1
            // 60 'a' 'b' with probe 0x60 this is true. With probe 0x00 the padding zeros set high
            // bits, so it is false.
            const bool expected =
                (ModelMask(
                     text, [](unsigned char b, unsigned char) { return b >= 0x80; }, 0) &
                 ~0b10u) == 0b1 &&
                (ModelMask(
                     text, [](unsigned char b, unsigned char w) { return b == w; }, byte) &
                 ~0b10u) == 0b100;
            ASSERT_EQ(block.leadFirstAndThirdIs(static_cast<char>(byte)), expected)
                << Hex(View(text, 16)) << " against " << int {byte};
            matches += expected;
        }
    }
    EXPECT_GE(matches, 10u); // the made texts hold both answers
}

// The shape test against its model for every delimiter, on random blocks made near the shape:
// a lead byte first, the delimiter third, and after it mostly letters, now and then the
// delimiter or a byte of 0x80 or more.
TYPED_TEST(TextBlockTest, ShapeTestAgreesWithItsModelForEveryDelimiter)
{
    // A separate fixed seed. For each of the 256 delimiters, 400 blocks are built with byte 0 at
    // 0x80 or more, any byte 1, and the delimiter at byte 2.
    std::mt19937 random(20261213);
    for (int value = 0; value < 256; ++value) {
        const auto delimiter = static_cast<unsigned char>(value);
        std::size_t matches = 0;
        for (int round = 0; round < 400; ++round) {
            Bytes bytes {};
            bytes[0] = static_cast<unsigned char>(0x80 + random() % 0x80);
            bytes[1] = static_cast<unsigned char>(random() % 256);
            bytes[2] = delimiter;
            // The size is 3 to 16 bytes, and bytes past it stay zero. For delimiter 0 those zeros
            // equal the delimiter, so a zero delimiter can only match a fully filled block, which
            // needs `random() % 14` to be 13.
            const std::size_t size = 3 + random() % 14;
            for (std::size_t i = 3; i < size; ++i) {
                // 1 pick in 64 repeats the delimiter, 1 in 64 is a byte of 0x80 or more, and the
                // rest are lowercase letters. This keeps most blocks close to matching.
                const auto pick = random() % 64;
                bytes[i] = pick == 0 ? delimiter
                    : pick == 1      ? static_cast<unsigned char>(0x80 + random() % 0x80)
                                     : static_cast<unsigned char>('a' + random() % 26);
            }
            // A delimiter of 0x80 or more never matches, because byte 2 would then count as a lead
            // byte. Otherwise the block matches only if nothing from index 3 on is 0x80 or more or
            // equal to the delimiter.
            const bool expected = delimiter < 0x80 &&
                std::none_of(bytes.begin() + 3, bytes.end(),
                             [&](unsigned char b) { return b >= 0x80 || b == delimiter; });
            const TypeParam block = TypeParam::load(reinterpret_cast<const char*>(bytes.data()));
            ASSERT_EQ(block.leadFirstAndThirdIs(static_cast<char>(delimiter)), expected)
                << Hex(View(bytes, 16)) << " against " << value;
            matches += expected;
        }
        // Only delimiters that can match and are not lowercase letters are required to show a
        // match. A letter delimiter almost always also appears among the filler letters.
        if (delimiter < 0x80 && (delimiter < 'a' || delimiter > 'z')) {
            EXPECT_GT(matches, 0u) << value; // both answers for each delimiter
        }
    }
}

// Each sample is compared with its neighbour, with itself, and with a copy that has one byte's top
// bit flipped.
TYPED_TEST(TextBlockTest, CompareIsUnsignedAndDecidedByTheFirstDifference)
{
    const std::vector<Bytes> texts = SampleTexts();
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        // Neighbours, and a text against itself with one byte changed.
        Bytes changed = texts[i];
        // Flipping bit 0x80 of byte i % 16 moves that byte across the signed/unsigned boundary. A
        // signed byte comparison would then give the opposite sign to the model.
        changed[i % 16] = static_cast<unsigned char>(changed[i % 16] ^ 0x80);
        for (const Bytes& other : {texts[i + 1], changed, texts[i]}) {
            const auto a = TypeParam::load(reinterpret_cast<const char*>(texts[i].data()));
            const auto b = TypeParam::load(reinterpret_cast<const char*>(other.data()));
            ASSERT_EQ(a.compare(b), ModelCompare(texts[i], other))
                << Hex(View(texts[i], 16)) << " against " << Hex(View(other, 16));
        }
    }
}

// piece(offset, count) must move `count` bytes starting at `offset` to the front and zero the
// rest. It is checked for every offset and count that stays within the text, including a count of
// zero.
TYPED_TEST(TextBlockTest, PiecesMoveBytesToTheFrontAndPadWithZeros)
{
    for (const Bytes& text : SampleTexts()) {
        const std::size_t size = SizeOf(text);
        const TypeParam block = TypeParam::load(reinterpret_cast<const char*>(text.data()));
        for (std::size_t offset = 0; offset <= size; ++offset) {
            for (std::size_t count = 0; offset + count <= size; ++count) {
                Bytes expected {};
                std::copy_n(text.begin() + static_cast<long>(offset), count, expected.begin());
                ASSERT_EQ(BytesOf(block.piece(static_cast<uint32_t>(offset),
                                              static_cast<uint32_t>(count))),
                          expected)
                    << Hex(View(text, size)) << " from " << offset << ", " << count << " bytes";
            }
        }
        // firstTwo keeps bytes 0 and 1 only. fromFourth shifts everything from index 3 to the
        // front, and its last three bytes become zeros.
        Bytes firstTwo {};
        std::copy_n(text.begin(), 2, firstTwo.begin());
        ASSERT_EQ(BytesOf(block.firstTwo()), firstTwo);
        Bytes fromFourth {};
        std::copy(text.begin() + 3, text.end(), fromFourth.begin());
        ASSERT_EQ(BytesOf(block.fromFourth()), fromFourth);
        // fromTwoBytes reads exactly two bytes, so it is tried only when the text has at least two
        // non-zero bytes. It must equal piece(0, 2).
        if (size >= 2) {
            const TypeParam two =
                TypeParam::fromTwoBytes(reinterpret_cast<const char*>(text.data()));
            ASSERT_EQ(BytesOf(two), BytesOf(block.piece(0, 2)));
        }
    }
}

// fromLiteral must work in a constant expression. Fifteen bytes is the longest literal whose
// terminating zero still fits in the 16-byte block, as the last expected byte shows.
TYPED_TEST(TextBlockTest, LiteralsAreBlocksAtCompileTime)
{
    constexpr TypeParam kEmpty = TypeParam::fromLiteral("");
    constexpr TypeParam kAccent = TypeParam::fromLiteral("`");
    constexpr TypeParam kFifteen = TypeParam::fromLiteral("\xB0\xA1`abcdefghijkl");
    EXPECT_EQ(BytesOf(kEmpty), Bytes {});
    EXPECT_EQ(BytesOf(kAccent), (Bytes {0x60}));
    EXPECT_EQ(
        BytesOf(kFifteen),
        (Bytes {0xB0, 0xA1, 0x60, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 0}));
}

} // namespace
} // namespace pelmora
