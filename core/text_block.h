// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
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
// machine), and plain C++ for every other machine; the tests hold both to the same
// byte model.
namespace text_block {

// The plain C++ implementation: a loop per operation, which compilers unroll.
class PortableBlock
{
public:
    static constexpr uint32_t kSize = 16;

    PortableBlock() noexcept = default;

    // The bytes of a string literal of fewer than kSize bytes, then zeros.
    template<std::size_t N>
    static consteval PortableBlock fromLiteral(const char (&literal)[N])
    {
        static_assert(N <= kSize, "a literal block holds fewer than 16 bytes");
        PortableBlock block;
        for (std::size_t i = 0; i + 1 < N; ++i)
            block.m_bytes[i] = static_cast<unsigned char>(literal[i]);
        return block;
    }

    // The 16 bytes from `from`, all of which must be readable.
    static PortableBlock load(const char* from) noexcept
    {
        PortableBlock block;
        std::memcpy(block.m_bytes, from, kSize);
        return block;
    }
    // The `count` bytes from `from`, then zeros; count < kSize. Reads no other byte.
    static PortableBlock fromBytes(const char* from, uint32_t count) noexcept
    {
        PortableBlock block;
        if (count > 0) // `from` may then be null, which memcpy must not be given
            std::memcpy(block.m_bytes, from, count);
        return block;
    }
    // The same for two bytes.
    static PortableBlock fromTwoBytes(const char* from) noexcept { return fromBytes(from, 2); }
    // The bytes themselves, to read and write one at a time.
    const char* data() const noexcept { return reinterpret_cast<const char*>(m_bytes); }
    char* data() noexcept { return reinterpret_cast<char*>(m_bytes); }

    // Bit i set where byte i is 0x80 or more: where a double-byte character may begin.
    uint32_t leadBytes() const noexcept
    {
        uint32_t mask = 0;
        for (uint32_t i = 0; i < kSize; ++i)
            mask |= static_cast<uint32_t>(m_bytes[i] >> 7) << i;
        return mask;
    }

    // Bit i set where byte i is `byte`.
    uint32_t bytesEqualTo(char byte) const noexcept
    {
        const auto wanted = static_cast<unsigned char>(byte);
        uint32_t mask = 0;
        for (uint32_t i = 0; i < kSize; ++i)
            mask |= static_cast<uint32_t>(m_bytes[i] == wanted) << i;
        return mask;
    }

    // -1, 0 or +1 by the first byte in which the blocks differ, bytes taken as unsigned.
    int32_t compare(const PortableBlock& other) const noexcept
    {
        for (uint32_t i = 0; i < kSize; ++i) {
            if (m_bytes[i] != other.m_bytes[i])
                return m_bytes[i] < other.m_bytes[i] ? -1 : 1;
        }
        return 0;
    }

    // The `count` bytes from `offset` on, moved to the front, then zeros; the bytes must lie
    // inside the block.
    PortableBlock piece(uint32_t offset, uint32_t count) const noexcept
    {
        PortableBlock block;
        std::memcpy(block.m_bytes, m_bytes + offset, count);
        return block;
    }

    // The first two bytes, then zeros.
    PortableBlock firstTwo() const noexcept
    {
        PortableBlock block;
        block.m_bytes[0] = m_bytes[0];
        block.m_bytes[1] = m_bytes[1];
        return block;
    }

    // The bytes from byte 3 on, moved to the front, then zeros.
    PortableBlock fromFourth() const noexcept
    {
        PortableBlock block;
        std::memcpy(block.m_bytes, m_bytes + 3, kSize - 3);
        return block;
    }

private:
    unsigned char m_bytes[kSize] = {};
};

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
        static_assert(N <= kSize, "a literal block holds fewer than 16 bytes");
        uint64_t low = 0;
        uint64_t high = 0;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            const uint64_t byte = static_cast<unsigned char>(literal[i]);
            if (i < 8)
                low |= byte << (8 * i);
            else
                high |= byte << (8 * (i - 8));
        }
        return Sse2Block(__m128i {static_cast<long long>(low), static_cast<long long>(high)});
    }

    static Sse2Block load(const char* from) noexcept
    {
        return Sse2Block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
    // Assembled in registers from at most two overlapping loads, never byte by byte into
    // memory: a block stored in pieces and then loaded whole would stall the processor until
    // the pieces reach the cache, since a load can be forwarded from one store only.
    static Sse2Block fromBytes(const char* from, uint32_t count) noexcept
    {
        // x86 is little-endian: the first byte is the lowest.
        if (count > 8) {
            const uint64_t head = loadUnsigned<uint64_t>(from);
            const uint64_t tail = loadUnsigned<uint64_t>(from + count - 8) >> (8 * (16 - count));
            return Sse2Block(
                _mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head)));
        }
        uint64_t low = 0;
        if (count >= 4) {
            low = loadUnsigned<uint32_t>(from) |
                uint64_t {loadUnsigned<uint32_t>(from + count - 4)} << (8 * (count - 4));
        } else if (count >= 2) {
            low = loadUnsigned<uint16_t>(from) |
                uint64_t {loadUnsigned<uint16_t>(from + count - 2)} << (8 * (count - 2));
        } else if (count == 1) {
            low = static_cast<unsigned char>(*from);
        }
        return Sse2Block(_mm_cvtsi64_si128(static_cast<long long>(low)));
    }
    static Sse2Block fromTwoBytes(const char* from) noexcept
    {
        return Sse2Block(_mm_cvtsi32_si128(loadUnsigned<uint16_t>(from)));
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

    template<class Word>
    static Word loadUnsigned(const char* from) noexcept
    {
        Word word;
        std::memcpy(&word, from, sizeof word);
        return word;
    }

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
