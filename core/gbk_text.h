// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/fatal_allocator.h"
#include "core/text_block.h"

namespace pelmora {

// The longest text, in bytes. One less than the largest 32-bit position, because a scan that
// walks a text by 1-based byte positions (ScanPosition) steps to one past its last byte
// before it stops, and that position too must fit.
inline constexpr int32_t kMaxTextLength = INT32_MAX - 1;

// A byte of 0x80 or more begins a double-byte character; any other byte is one of its own.
[[nodiscard]] inline bool IsLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

class GbkText;

namespace detail {
// A part that GbkText::append copies, as a value: a short text's bytes come as a copy of its
// block, so that appending never takes the address of a short text (the scan: core/README.md).
struct AppendPart
{
    const char* heapBytes = nullptr; // a text of 16 bytes or more; null for a shorter one
    uint32_t size = 0;
    TextBlock block;

    const char* data() const noexcept { return heapBytes ? heapBytes : block.data(); }
};
} // namespace detail

// The bytes of a GbkText, borrowed, as std::string_view borrows a std::string's: data() and
// bytes() point at the text's own bytes, short texts included, and stay valid as long as the
// text does and is not changed, however long the view lives. The default view is the empty
// text.
//
// A view holds what its text promises: no zero byte among its bytes and one zero byte right
// after them. It also carries a copy of a short text's block (GbkText::block()), which the
// operations on short texts work on as a value.
class GbkView
{
public:
    GbkView() noexcept = default;
    // Implicit, as a std::string gives a std::string_view.
    GbkView(const GbkText& text) noexcept;
    // A constant text written into the program: fewer than 16 bytes, none of them zero. The
    // view is then a compile-time constant, and so is everything the operations derive from
    // it alone.
    template<std::size_t N>
    consteval explicit GbkView(const char (&literal)[N])
        : m_blockBytes(literal)
        , m_size(N - 1)
        , m_block(TextBlock::fromLiteral(literal))
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (literal[i] == '\0')
                throw "a text holds no zero byte";
        }
    }

    const char* data() const noexcept { return isBlock() ? m_blockBytes : m_heapBytes; }
    uint32_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    std::string_view bytes() const noexcept { return {data(), m_size}; }

    // Whether the text is short enough to be one block.
    bool isBlock() const noexcept { return m_size < TextBlock::kSize; }
    // The text as one block, its bytes followed by zeros; all zeros where the text is long.
    TextBlock block() const noexcept { return m_block; }
    // The first 16 bytes of a long text; the block of a short one.
    TextBlock firstBlock() const noexcept
    {
        return isBlock() ? m_block : TextBlock::load(m_heapBytes);
    }

private:
    // Two pointers, so that a short text's address is used only where data() is asked for
    // (the scan: core/README.md).
    const char* m_heapBytes = nullptr; // a text of 16 bytes or more: its heap block
    const char* m_blockBytes = ""; // a shorter text: its block, inside the text
    uint32_t m_size = 0;
    TextBlock m_block; // a copy, which the operations on short texts work on
};

// A byte string in GBK: a byte below 0x80 is a character of its own, a byte of 0x80 or more
// starts a double-byte character with the byte after it. Lengths and positions count bytes.
//
// A text never holds a zero byte; constructing one from bytes that contain zeros drops them.
// Its bytes are always followed by one zero byte. There is no separate "absent" text: the
// empty text is that value everywhere. A text is never longer than kMaxTextLength bytes:
// asking for more is the out-of-memory error.
//
// Storage: a text of fewer than 16 bytes (a table line, a unit, a separator) is one block
// inside the value, its bytes followed by zeros to the end of the block, with no heap block;
// a longer text is a heap block of its bytes and the terminating zero. Which of the two a
// text uses depends only on its length. Copies and moves work member by member.
class GbkText
{
public:
    GbkText() noexcept = default;
    // The bytes without their zero bytes.
    explicit GbkText(std::string_view bytes) noexcept
    {
        const auto size = static_cast<uint32_t>(bytes.size());
        if (bytes.size() < TextBlock::kSize) {
            // Bytes past the end of `bytes` are not read, so `block` holds zeros there.
            const TextBlock block = TextBlock::fromBytes(bytes.data(), size);
            if ((block.bytesEqualTo('\0') & ((1u << size) - 1)) == 0) {
                m_inline = block;
                m_size = size;
                return;
            }
        }
        assignDroppingZeros(bytes);
    }
    // The text of the first `size` bytes of a block whose bytes from `size` on are zero and
    // whose first `size` bytes are not; size < TextBlock::kSize.
    GbkText(TextBlock block, uint32_t size) noexcept
        : m_inline(block)
        , m_size(size)
    { }

    GbkText(const GbkText& other) noexcept;
    GbkText& operator=(const GbkText& other) noexcept;
    GbkText(GbkText&& other) noexcept
        : m_inline(other.m_inline)
        , m_heap(other.m_heap)
        , m_size(other.m_size)
        , m_capacity(other.m_capacity)
    {
        other.clearMovedFrom();
    }
    GbkText& operator=(GbkText&& other) noexcept
    {
        if (this != &other) {
            release();
            m_inline = other.m_inline;
            m_heap = other.m_heap;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.clearMovedFrom();
        }
        return *this;
    }
    ~GbkText() { release(); } // nothing to do for an inline text

    const char* data() const noexcept { return isShort() ? m_inline.data() : m_heap; }
    uint32_t size() const noexcept { return m_size; }
    // A text of fewer than 16 bytes as one block: its bytes, then zeros. All zeros for a
    // longer text.
    const TextBlock& block() const noexcept { return m_inline; }
    // The heap block of a text of 16 bytes or more; null for a shorter one.
    const char* heapBytes() const noexcept { return m_heap; }
    bool empty() const noexcept { return m_size == 0; }
    std::string_view bytes() const noexcept { return {data(), m_size}; }

    // Appends the bytes of every part in order (JoinTexts). A part may come from this text
    // itself. Growth is geometric, so that extending a text piece by piece costs time linear
    // in its final length; a block that grows is resized in place where the allocator can.
    void append(std::initializer_list<detail::AppendPart> parts) noexcept;

private:
    void release() noexcept
    {
        // By the length, which the compiler often knows, not the pointer (the scan:
        // core/README.md).
        if (!isShort())
            FatalAllocator<char>().deallocate(m_heap, std::size_t {m_capacity} + 1);
    }
    void clearMovedFrom() noexcept
    {
        m_inline = TextBlock();
        m_heap = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    // The general case of the constructor from bytes.
    void assignDroppingZeros(std::string_view bytes) noexcept;
    bool isShort() const noexcept { return m_size < TextBlock::kSize; }
    char* writableData() noexcept { return isShort() ? m_inline.data() : m_heap; }
    // Replaces the content by `size` bytes that hold no zero byte and lie outside this text.
    void assign(const char* bytes, uint32_t size) noexcept;
    // The same for 16 bytes or more.
    void assignLong(const char* bytes, uint32_t size) noexcept;
    // A new heap block holding the bytes and a terminating zero. Static, so that no
    // constructor hands out `this` (the scan: core/README.md).
    static char* copyToHeap(const char* bytes, uint32_t size) noexcept;

    TextBlock m_inline; // the bytes while the text is inline, zero after them
    char* m_heap = nullptr; // owned; null while the text is inline
    uint32_t m_size = 0;
    uint32_t m_capacity = 0; // bytes the heap block holds before its zero; 0 while inline
};

inline GbkView::GbkView(const GbkText& text) noexcept
    : m_heapBytes(text.heapBytes())
    , m_blockBytes(text.block().data())
    , m_size(text.size())
    , m_block(text.block())
{ }

namespace detail {
inline AppendPart PartOf(const GbkText& text) noexcept
{
    return {text.heapBytes(), text.size(), text.block()};
}
inline AppendPart PartOf(GbkView text) noexcept
{
    return {text.isBlock() ? nullptr : text.data(), text.size(), text.block()};
}
} // namespace detail

inline bool operator==(const GbkText& a, const GbkText& b) noexcept
{
    return a.bytes() == b.bytes();
}

} // namespace pelmora
