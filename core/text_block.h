// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) && defined(__x86_64__) && !defined(PELMORA_TEXT_BLOCK_PORTABLE)
#define PELMORA_TEXT_BLOCK_SSE2 1
#include <emmintrin.h>
#endif

namespace pelmora {

// Sixteen bytes handled as one value: how a short text is stored and examined.
//
// A text of fewer than 16 bytes lives in one block, its bytes first and zero bytes after them
// (GbkText). Since a text holds no zero byte, the block alone says everything about the text:
// two such texts are equal exactly when their blocks are, the zeros after the shorter one
// compare as its terminating zero does, and a piece of a text is the block masked or shifted.
// Each operation below is a few instructions on the whole block instead of a loop over its
// bytes, which is what keeps the per-line cost of the conversion's table scan low.
//
// Masks have bit i for byte i, whatever the machine's byte order. There are two
// implementations with the same interface: SSE2 where the compiler targets it (every x86-64
// machine), and plain C++ for every other machine (arm64, s390x, ...), or everywhere when
// PELMORA_TEXT_BLOCK_PORTABLE is defined. The tests hold both to the same byte model, and
// bench/scan_ratio.sh measures either.
namespace text_block {

// Bytes `offset` to `offset + count` of a block read as two little-endian numbers (the first
// byte lowest in `low`), moved down to the start, the rest zero: what piece() does in either
// implementation.
inline void CutNumbers(uint64_t& low, uint64_t& high, uint32_t offset, uint32_t count) noexcept
{
    if (offset >= 8) {
        low = high >> (8 * (offset - 8));
        high = 0;
    } else if (offset > 0) {
        low = low >> (8 * offset) | high << (64 - 8 * offset);
        high >>= 8 * offset;
    }
    if (count < 8) {
        low &= (uint64_t {1} << (8 * count)) - 1;
        high = 0;
    } else {
        high &= (uint64_t {1} << (8 * (count - 8))) - 1;
    }
}

// A block's bytes as two numbers, the first byte lowest in `low` (little-endian order): the
// form in which both implementations build blocks.
struct BlockNumbers
{
    uint64_t low = 0;
    uint64_t high = 0;
};

// The bytes of a string literal of fewer than 16 bytes, then zeros. Called only where the
// blocks are made at compile time; constexpr rather than consteval, since clang 14 refuses a
// consteval call on a reference parameter inside another consteval function.
template<std::size_t N>
constexpr BlockNumbers LiteralNumbers(const char (&literal)[N])
{
    static_assert(N <= 16, "a literal block holds fewer than 16 bytes");
    BlockNumbers numbers;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const uint64_t byte = static_cast<unsigned char>(literal[i]);
        if (i < 8)
            numbers.low |= byte << (8 * i);
        else
            numbers.high |= byte << (8 * (i - 8));
    }
    return numbers;
}

// Bytes of a number from memory, the first lowest, whatever the machine's order.
template<class Word>
inline uint64_t LoadLittle(const char* from) noexcept
{
    Word word;
    std::memcpy(&word, from, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(Word) == 8)
            word = __builtin_bswap64(word);
        else if constexpr (sizeof(Word) == 4)
            word = __builtin_bswap32(word);
        else
            word = __builtin_bswap16(word);
    }
    return word;
}

// The `count` bytes from `from`, then zeros; count < 16. Reads no other byte.
//
// From at most two overlapping loads, never byte by byte into memory: a block stored in pieces
// and then loaded whole would stall the processor until the pieces reach the cache, since a
// load can be forwarded from one store only.
inline BlockNumbers LoadedNumbers(const char* from, uint32_t count) noexcept
{
    if (count > 8) {
        return {LoadLittle<uint64_t>(from),
                LoadLittle<uint64_t>(from + count - 8) >> (8 * (16 - count))};
    }
    uint64_t low = 0;
    if (count >= 4) {
        low = LoadLittle<uint32_t>(from) |
            LoadLittle<uint32_t>(from + count - 4) << (8 * (count - 4));
    } else if (count >= 2) {
        low = LoadLittle<uint16_t>(from) |
            LoadLittle<uint16_t>(from + count - 2) << (8 * (count - 2));
    } else if (count == 1) {
        low = static_cast<unsigned char>(*from);
    }
    return {low, 0};
}

// The plain C++ implementation, for machines without SSE2: the block as two 64-bit words,
// worked on eight bytes at a time in ordinary registers.
//
// The words hold the bytes in memory order, as a load of eight bytes leaves them, so that
// data() is the bytes themselves. The operations read a word as a number whose lowest byte is
// the text's first (little-endian order; on a big-endian machine that is a byte swap), and
// for the order of two texts as a number whose highest byte is the first.
class PortableBlock
{
public:
    static constexpr uint32_t kSize = 16;

    constexpr PortableBlock() noexcept = default;

    // The bytes of a string literal of fewer than kSize bytes, then zeros.
    template<std::size_t N>
    static consteval PortableBlock fromLiteral(const char (&literal)[N])
    {
        const BlockNumbers numbers = LiteralNumbers(literal);
        return fromNumbers(numbers.low, numbers.high);
    }

    // The 16 bytes from `from`, all of which must be readable.
    static PortableBlock load(const char* from) noexcept
    {
        PortableBlock block;
        std::memcpy(&block.m_first, from, 8);
        std::memcpy(&block.m_second, from + 8, 8);
        return block;
    }
    // The `count` bytes from `from`, then zeros; count < kSize. Reads no other byte.
    static PortableBlock fromBytes(const char* from, uint32_t count) noexcept
    {
        const BlockNumbers numbers = LoadedNumbers(from, count);
        return fromNumbers(numbers.low, numbers.high);
    }
    // The same for two bytes.
    static PortableBlock fromTwoBytes(const char* from) noexcept
    {
        return fromNumbers(LoadLittle<uint16_t>(from), 0);
    }
    // The bytes themselves, to read and write one at a time.
    const char* data() const noexcept { return reinterpret_cast<const char*>(this); }
    char* data() noexcept { return reinterpret_cast<char*>(this); }

    // Bit i set where byte i is 0x80 or more: where a double-byte character may begin.
    uint32_t leadBytes() const noexcept
    {
        return gatherHighBits(number(0) & kHighBits, number(1) & kHighBits);
    }

    // Bit i set where byte i is `byte`.
    uint32_t bytesEqualTo(char byte) const noexcept
    {
        const uint64_t pattern = kOnes * static_cast<unsigned char>(byte);
        return gatherHighBits(nonZeroBytes(number(0) ^ pattern) ^ kHighBits,
                              nonZeroBytes(number(1) ^ pattern) ^ kHighBits);
    }

    // Whether, of every byte but the second, the first alone is 0x80 or more and the third
    // alone is `byte`: the same as testing leadBytes() and bytesEqualTo(byte) for exactly
    // those bits, without gathering the bits into masks.
    //
    // The first and third bytes are tested where they stand. Of the thirteen bytes after them
    // only whether any is a lead byte or `byte` counts, not which: a yes-or-no that costs a
    // few operations a word, on the same shifted words that fromFourth() gives.
    bool leadFirstAndThirdIs(char byte) const noexcept
    {
        const uint64_t wanted = static_cast<unsigned char>(byte);
        const uint64_t low = number(0);
        const uint64_t high = number(1);
        // A lead byte first, which then is not `byte`, and `byte` third, which must be below
        // 0x80 to be no lead byte.
        const bool firstAndThird = (low & 0xFF0080) == (wanted << 16 | 0x80) && wanted < 0x80;
        // Bytes 3 to 15 XORed with `byte`: a byte of 0x80 or more is still one, and a byte
        // equal to `byte` is now zero. The three bytes shifted in at the top of the second word
        // are made 0x01, which is neither, whatever `byte` is.
        const uint64_t pattern = kOnes * wanted;
        const uint64_t rest0 = (low >> 24 | high << 40) ^ pattern;
        const uint64_t rest1 = ((high >> 24 ^ pattern) & 0x000000FFFFFFFFFF) | 0x0101010000000000;
        // Taking one from every byte below 0x80 sets its high bit only where the byte is zero,
        // or where a borrow from a zero byte below reaches it: no high bit in either number
        // means no byte of 0x80 or more and no zero byte.
        const uint64_t wrong = (rest0 | (rest0 - kOnes) | rest1 | (rest1 - kOnes)) & kHighBits;
        return firstAndThird && wrong == 0;
    }

    // -1, 0 or +1 by the first byte in which the blocks differ, bytes taken as unsigned.
    int32_t compare(const PortableBlock& other) const noexcept
    {
        // Read with the first byte highest, a word orders as its bytes do.
        if (m_first != other.m_first)
            return ordered(m_first) < ordered(other.m_first) ? -1 : 1;
        if (m_second != other.m_second)
            return ordered(m_second) < ordered(other.m_second) ? -1 : 1;
        return 0;
    }

    // The `count` bytes from `offset` on, moved to the front, then zeros; the bytes must lie
    // inside the block.
    //
    // Out of line: inlined, it makes TextMid too large for -O2 to inline into the table scan,
    // which then calls it for every line (bench/scan_ratio.sh RelWithDebInfo portable).
    [[gnu::noinline]] PortableBlock piece(uint32_t offset, uint32_t count) const noexcept
    {
        uint64_t low = number(0);
        uint64_t high = number(1);
        CutNumbers(low, high, offset, count);
        return fromNumbers(low, high);
    }

    // The first two bytes, then zeros.
    PortableBlock firstTwo() const noexcept { return fromNumbers(number(0) & 0xFFFF, 0); }

    // The bytes from byte 3 on, moved to the front, then zeros.
    PortableBlock fromFourth() const noexcept
    {
        return fromNumbers(number(0) >> 24 | number(1) << 40, number(1) >> 24);
    }

private:
    static constexpr uint64_t kOnes = 0x0101010101010101;
    static constexpr uint64_t kHighBits = 0x8080808080808080;
    static constexpr bool kLittleEndian = std::endian::native == std::endian::little;
    static_assert(kLittleEndian || std::endian::native == std::endian::big,
                  "a machine of mixed byte order");

    // Between a word as stored and the number with the first byte lowest; its own inverse.
    static constexpr uint64_t swapToLittle(uint64_t word) noexcept
    {
        return kLittleEndian ? word : __builtin_bswap64(word);
    }
    // A stored word as a number with the first byte highest.
    static constexpr uint64_t ordered(uint64_t word) noexcept
    {
        return kLittleEndian ? __builtin_bswap64(word) : word;
    }
    uint64_t number(int half) const noexcept
    {
        return swapToLittle(half == 0 ? m_first : m_second);
    }
    static constexpr PortableBlock fromNumbers(uint64_t low, uint64_t high) noexcept
    {
        PortableBlock block;
        block.m_first = swapToLittle(low);
        block.m_second = swapToLittle(high);
        return block;
    }
    // 0x80 in every byte of the number that is not zero, 0 in every other; exact, with no
    // carry from one byte into the next.
    static uint64_t nonZeroBytes(uint64_t number) noexcept
    {
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
        return (((number & kLow7) + kLow7) | number) & ~kLow7;
    }
    // Bit i for the high bit of byte i, for the 16 bytes of two numbers that have no other
    // bits set: the multiplication adds each byte's bit into the top byte at its own place,
    // with no two of them on one place, so without carries.
    static uint32_t gatherHighBits(uint64_t low, uint64_t high) noexcept
    {
        constexpr uint64_t kGather = 0x0002040810204081;
        return static_cast<uint32_t>((low * kGather) >> 56 | (high * kGather) >> 56 << 8);
    }

    // Two members rather than an array, which compilers keep in registers more readily; data()
    // reads them as the block's bytes, which the static_assert below makes them.
    uint64_t m_first = 0;
    uint64_t m_second = 0;
};
static_assert(sizeof(PortableBlock) == PortableBlock::kSize &&
              std::is_standard_layout_v<PortableBlock>);

#if PELMORA_TEXT_BLOCK_SSE2
// The SSE2 implementation: each operation is one to three instructions.
class Sse2Block
{
public:
    static constexpr uint32_t kSize = 16;

    Sse2Block() noexcept
        : m_bytes(_mm_setzero_si128())
    { }

    template<std::size_t N>
    static consteval Sse2Block fromLiteral(const char (&literal)[N])
    {
        const BlockNumbers numbers = LiteralNumbers(literal);
        return Sse2Block(
            __m128i {static_cast<long long>(numbers.low), static_cast<long long>(numbers.high)});
    }

    static Sse2Block load(const char* from) noexcept
    {
        return Sse2Block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
    // Assembled in registers, never stored in pieces.
    static Sse2Block fromBytes(const char* from, uint32_t count) noexcept
    {
        const BlockNumbers numbers = LoadedNumbers(from, count);
        if (count > 8) {
            return Sse2Block(_mm_set_epi64x(static_cast<long long>(numbers.high),
                                            static_cast<long long>(numbers.low)));
        }
        return Sse2Block(_mm_cvtsi64_si128(static_cast<long long>(numbers.low)));
    }
    static Sse2Block fromTwoBytes(const char* from) noexcept
    {
        return Sse2Block(_mm_cvtsi32_si128(static_cast<int>(LoadLittle<uint16_t>(from))));
    }
    const char* data() const noexcept { return reinterpret_cast<const char*>(&m_bytes); }
    char* data() noexcept { return reinterpret_cast<char*>(&m_bytes); }

    uint32_t leadBytes() const noexcept
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(m_bytes));
    }

    uint32_t bytesEqualTo(char byte) const noexcept
    {
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(m_bytes, _mm_set1_epi8(byte))));
    }

    bool leadFirstAndThirdIs(char byte) const noexcept
    {
        // The two masks tested together, the byte's in the upper half; only the second byte
        // is left out.
        constexpr uint32_t kExamined = ~(0b10u | 0b10u << 16);
        const uint32_t masks = (leadBytes() | bytesEqualTo(byte) << 16) & kExamined;
        return masks == (0b001 | 0b100 << 16);
    }

    int32_t compare(const Sse2Block& other) const noexcept
    {
        const auto different = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(m_bytes, other.m_bytes)) ^ 0xFFFF);
        if (different == 0)
            return 0;
        // Unsigned "at least": the larger of the two bytes is this block's own.
        const auto atLeast = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(m_bytes, other.m_bytes), m_bytes)));
        const uint32_t first = different & (0u - different);
        return (atLeast & first) ? 1 : -1;
    }

    // In the two 64-bit halves, with shifts: SSE2 moves bytes across the block only by
    // constant distances.
    Sse2Block piece(uint32_t offset, uint32_t count) const noexcept
    {
        auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(m_bytes));
        auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(m_bytes, m_bytes)));
        CutNumbers(low, high, offset, count);
        return Sse2Block(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
    }

    Sse2Block firstTwo() const noexcept
    {
        return Sse2Block(_mm_and_si128(m_bytes, _mm_cvtsi32_si128(0xFFFF)));
    }

    Sse2Block fromFourth() const noexcept { return Sse2Block(_mm_srli_si128(m_bytes, 3)); }

private:
    constexpr explicit Sse2Block(__m128i bytes) noexcept
        : m_bytes(bytes)
    { }

    __m128i m_bytes;
};
#endif

} // namespace text_block

#if PELMORA_TEXT_BLOCK_SSE2
using TextBlock = text_block::Sse2Block;
#else
using TextBlock = text_block::PortableBlock;
#endif

} // namespace pelmora
