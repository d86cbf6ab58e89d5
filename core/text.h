#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fatal_allocator.h"

namespace pelmora {

class TextArray;

// The longest text, in bytes. One less than the largest 32-bit position, because a scan that
// walks a text by 1-based byte positions (ScanPosition) steps to one past its last byte
// before it stops, and that position too must fit.
inline constexpr int32_t kMaxTextLength = INT32_MAX - 1;

// A byte of 0x80 or more begins a double-byte character; any other byte is one of its own.
inline bool IsLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

// A byte string in GBK: a byte below 0x80 is a character of its own, a byte of 0x80 or more
// starts a double-byte character with the byte after it. Lengths and positions count bytes.
//
// A text never holds a zero byte; constructing one from bytes that contain zeros drops them.
// Its bytes are always followed by one zero byte. There is no separate "absent" text: the
// empty text is that value everywhere. Texts of up to 23 bytes (a table line, a two-byte
// unit) are stored inline, without a heap allocation. A text is never longer than
// kMaxTextLength bytes: asking for more is the out-of-memory error.
class GbkText
{
public:
    GbkText() noexcept { m_inline[0] = '\0'; }
    explicit GbkText(std::string_view bytes);

    GbkText(const GbkText& other);
    GbkText& operator=(const GbkText& other);
    GbkText(GbkText&& other) noexcept { steal(other); }
    GbkText& operator=(GbkText&& other) noexcept
    {
        if (this != &other) {
            release();
            steal(other);
        }
        return *this;
    }
    ~GbkText() { release(); }

    std::string_view bytes() const noexcept { return {data(), m_size}; }
    bool empty() const noexcept { return m_size == 0; }

    friend bool operator==(const GbkText& a, const GbkText& b) noexcept
    {
        return a.bytes() == b.bytes();
    }

private:
    static constexpr uint32_t kInlineCapacity = 23;

    struct Trusted
    { };
    // For bytes taken from another text, which are known to hold no zero byte.
    GbkText(Trusted, const char* bytes, uint32_t size) { assignTrusted(bytes, size); }

    const char* data() const noexcept { return m_capacity ? m_heap : m_inline; }
    char* data() noexcept { return m_capacity ? m_heap : m_inline; }
    uint32_t capacity() const noexcept { return m_capacity ? m_capacity : kInlineCapacity; }

    void release() noexcept
    {
        if (m_capacity)
            FatalAllocator<char>().deallocate(m_heap, m_capacity + 1);
    }
    void steal(GbkText& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), &other, sizeof(GbkText));
        other.m_size = 0;
        other.m_capacity = 0;
        other.m_inline[0] = '\0';
    }

    // Replaces the content by `size` bytes that hold no zero byte and do not overlap it.
    void assignTrusted(const char* bytes, uint32_t size)
    {
        if (size > kInlineCapacity || m_capacity) {
            assignLong(bytes, size);
            return;
        }
        copySmall(m_inline, bytes, size);
        m_inline[size] = '\0';
        m_size = size;
    }
    void assignLong(const char* bytes, uint32_t size);
    // Fills a text that is still empty and inline with a piece of an inline text. A piece that
    // fits one word is moved as that whole word, whatever its length: no branch on the length,
    // which varies from line to line of the table and would otherwise be mispredicted.
    void initInlinePiece(const GbkText& source, uint32_t offset, uint32_t size)
    {
        if (size <= 8 && offset <= sizeof m_inline - 8)
            std::memcpy(m_inline, source.m_inline + offset, 8);
        else
            copySmall(m_inline, source.m_inline + offset, size);
        m_inline[size] = '\0';
        m_size = size;
    }
    static void copySmall(char* to, const char* from, uint32_t size);
    // The first position from p on that holds `stop` or a byte of 0x80 or more, or the size.
    // Reads the whole inline buffer a word at a time, so the text must be stored inline.
    static uint32_t skipPlainInline(const GbkText& text, uint32_t p, char stop);
    void appendParts(std::initializer_list<std::string_view> parts);
    bool overlapsAny(std::initializer_list<std::string_view> parts) const;

    friend GbkText TextMid(const GbkText&, int32_t, int32_t);
    friend TextArray SplitText(const GbkText&, const GbkText&);
    friend void SplitTextInto(TextArray&, const GbkText&, const GbkText&);
    friend class TextArray;
    friend GbkText JoinTextParts(std::initializer_list<std::string_view> parts);
    friend GbkText JoinTextParts(GbkText&& head, std::initializer_list<std::string_view> parts);

    union {
        char m_inline[kInlineCapacity + 1];
        char* m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = 0; // 0: the bytes are inline; else the heap block holds this + 1
};

// An ordered list of texts numbered from 1. An element that was appended empty reads back as
// the empty text. Lists of up to two elements (a table line cut at its grave accent) live
// inline, without a heap allocation. Releasing the list is its destruction.
class TextArray
{
public:
    TextArray() = default;
    TextArray(const TextArray&) = default;
    TextArray& operator=(const TextArray&) = default;
    // A list moved from is the empty list.
    TextArray(TextArray&& other) noexcept;
    TextArray& operator=(TextArray&& other) noexcept;

    int32_t Count() const noexcept { return m_count; }

    // Element i, borrowed. An index below 1 or above Count() is a fatal error that ends the
    // program (codes 4 and 1).
    const GbkText& At(int32_t i) const
    {
        if (i < 1)
            RaiseIndexBelowOne();
        if (i > m_count)
            RaiseIndexAboveCount();
        return m_count <= kInline ? m_inline[i - 1] : m_spilled[static_cast<std::size_t>(i - 1)];
    }

    void Append(GbkText text);

private:
    static constexpr int32_t kInline = 2;
    friend TextArray SplitText(const GbkText&, const GbkText&);
    friend void SplitTextInto(TextArray&, const GbkText&, const GbkText&);

    GbkText& appendSlot()
    {
        if (m_count < kInline)
            return m_inline[m_count++];
        return appendSpilled();
    }
    GbkText& appendSpilled();
    // Appends bytes taken from another text, which hold no zero byte.
    void appendTrusted(const char* bytes, uint32_t size)
    {
        appendSlot().assignTrusted(bytes, size);
    }
    // Appends a piece of an inline text.
    void appendInlinePiece(const GbkText& text, uint32_t offset, uint32_t size)
    {
        appendSlot().initInlinePiece(text, offset, size);
    }

    // Holds the elements while there are at most kInline of them; after that all of them
    // move to m_spilled.
    GbkText m_inline[kInline];
    std::vector<GbkText, FatalAllocator<GbkText>> m_spilled;
    int32_t m_count = 0;
};

// The number of bytes of the text.
inline int32_t TextLength(const GbkText& text)
{
    return static_cast<int32_t>(text.bytes().size());
}

// The bytes from the 1-based byte position `start` on, at most `length` of them, cut at the
// end of the text. Empty when start < 1, start > TextLength(text) or length < 1. Positions
// are bytes: a start or end inside a double-byte character cuts the character.
inline GbkText TextMid(const GbkText& text, int32_t start, int32_t length);

// Cuts the text at every occurrence of the delimiter that starts on a character boundary:
// the second byte of a double-byte character never begins a match.
// - An empty text gives an empty list, whatever the delimiter.
// - An empty delimiter gives one element, the whole text.
// - A leading delimiter gives an empty first element; two in a row give an empty element
//   between them; a text that is only the delimiter gives one empty element.
// - A trailing delimiter gives no empty last element.
// - The scan stops when fewer bytes than the delimiter's length remain, and a lone last byte
//   of 0x80 or more ends it too; whatever follows the last match is the last element.
inline TextArray SplitText(const GbkText& text, const GbkText& delimiter);
// SplitText for any text and delimiter, appending to an empty list.
void SplitTextInto(TextArray& pieces, const GbkText& text, const GbkText& delimiter);

// -1, 0 or +1: bytes compared as unsigned values; a text that begins the other is smaller.
inline int32_t CompareText(const GbkText& left, const GbkText& right);

GbkText JoinTextParts(std::initializer_list<std::string_view> parts);
GbkText JoinTextParts(GbkText&& head, std::initializer_list<std::string_view> parts);

// A new text holding the bytes of every part in order; never shares storage with a part.
// Handing the first part over as an rvalue reuses its storage and grows it geometrically, so
// that extending a result piece by piece costs time linear in its final length.
template<std::same_as<GbkText>... Rest>
GbkText JoinTexts(const GbkText& first, const Rest&... rest)
{
    return JoinTextParts({first.bytes(), rest.bytes()...});
}

template<std::same_as<GbkText>... Rest>
GbkText JoinTexts(GbkText&& first, const Rest&... rest)
{
    return JoinTextParts(std::move(first), {rest.bytes()...});
}

// The conversion calls TextMid, SplitText and CompareText once for every table line it
// examines, on texts of a few bytes; their definitions are here so that they inline there.

inline void GbkText::copySmall(char* to, const char* from, uint32_t size)
{
    // Two overlapping moves of the widest size that fits, never reading outside the source.
    if (size >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        if (size > 16) {
            uint64_t middle;
            std::memcpy(&middle, from + 8, 8);
            std::memcpy(to + 8, &middle, 8);
        }
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size >= 2) {
        uint16_t head, tail;
        std::memcpy(&head, from, 2);
        std::memcpy(&tail, from + size - 2, 2);
        std::memcpy(to, &head, 2);
        std::memcpy(to + size - 2, &tail, 2);
    } else if (size == 1) {
        to[0] = from[0];
    }
}

inline uint32_t GbkText::skipPlainInline(const GbkText& text, uint32_t p, char stop)
{
    static_assert(sizeof text.m_inline % 8 == 0);
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    if constexpr (std::endian::native != std::endian::little)
        return p;
    const uint32_t size = text.m_size;
    const uint64_t pattern = kOnes * static_cast<unsigned char>(stop);
    while (p < size) {
        // The word holding p, aligned inside the buffer, with the bytes before p shifted out.
        const uint32_t base = p & ~7u;
        uint64_t word;
        std::memcpy(&word, text.m_inline + base, 8);
        const uint64_t same = word ^ pattern;
        // A byte of `same` is zero where the word holds `stop`; the lowest flag is exact.
        uint64_t flags = ((same - kOnes) & ~same & kHighs) | (word & kHighs);
        flags >>= 8 * (p - base);
        const uint32_t left = size - p;
        if (left < 8)
            flags &= (uint64_t {1} << (8 * left)) - 1;
        if (flags)
            return p + static_cast<uint32_t>(std::countr_zero(flags)) / 8;
        p = base + 8;
    }
    return size;
}

inline GbkText TextMid(const GbkText& text, int32_t start, int32_t length)
{
    const int32_t total = TextLength(text);
    if (start < 1 || start > total || length < 1)
        return GbkText();
    const int32_t count = length < total - start + 1 ? length : total - start + 1;
    return GbkText(GbkText::Trusted {}, text.data() + (start - 1), static_cast<uint32_t>(count));
}

inline int32_t CompareText(const GbkText& left, const GbkText& right)
{
    const std::string_view a = left.bytes();
    const std::string_view b = right.bytes();
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The shorter text meets its terminating zero first, which is below every byte it holds.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline TextArray SplitText(const GbkText& text, const GbkText& delimiter)
{
    TextArray pieces;
    if (delimiter.m_size != 1 || text.m_capacity != 0) {
        SplitTextInto(pieces, text, delimiter);
        return pieces;
    }
    // A short text cut at a one-byte delimiter, as every table line is cut at its grave accent:
    // a match is simply that byte on a character boundary.
    const uint32_t size = text.m_size;
    const char* bytes = text.m_inline;
    const char only = delimiter.data()[0];
    uint32_t pieceStart = 0;
    uint32_t p = 0;
    while (p < size) {
        const char byte = bytes[p];
        if (byte == only) {
            pieces.appendInlinePiece(text, pieceStart, p - pieceStart);
            pieceStart = ++p;
        } else if (IsLeadByte(byte)) {
            if (p + 1 == size)
                break; // a lone lead byte at the end: its character is cut off
            p += 2;
        } else {
            p = GbkText::skipPlainInline(text, p + 1, only);
        }
    }
    if (pieceStart != size)
        pieces.appendInlinePiece(text, pieceStart, size - pieceStart);
    return pieces;
}

} // namespace pelmora
