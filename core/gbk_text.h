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
inline bool IsLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

class GbkText;

// The bytes of a GbkText, borrowed: what the text operations take. The default view is the
// empty text.
//
// A view holds what its text promises: no zero byte among its bytes and one zero byte right
// after them. A text of fewer than 16 bytes is copied into the view as one block
// (GbkText::block()), and data() and bytes() then point into the view itself: they are valid
// as long as the view is, and the operations on short texts work on the block as a value,
// never on the text's own memory. A longer text is borrowed, like std::string_view borrows:
// the view must not outlive it.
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
        : m_size(N - 1)
        , m_block(TextBlock::fromLiteral(literal))
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (literal[i] == '\0')
                throw "a text holds no zero byte";
        }
    }

    const char* data() const noexcept { return isBlock() ? m_block.data() : m_longBytes; }
    uint32_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    std::string_view bytes() const noexcept { return {data(), m_size}; }

    // Whether the text is short enough to be one block.
    bool isBlock() const noexcept { return m_size < TextBlock::kSize; }
    // The text as one block, its bytes followed by zeros; all zeros where the text is long.
    const TextBlock& block() const noexcept { return m_block; }
    // The first 16 bytes of a long text; the block of a short one.
    TextBlock firstBlock() const noexcept
    {
        return isBlock() ? m_block : TextBlock::load(m_longBytes);
    }

private:
    const char* m_longBytes = nullptr; // the bytes of a text of 16 bytes or more
    uint32_t m_size = 0;
    TextBlock m_block;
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
    // The `count` bytes of `text` from the 0-based `offset` on, which must lie inside it.
    GbkText(GbkView text, uint32_t offset, uint32_t count) noexcept
    {
        // A short text's piece is cut from its block, so that its view is never asked for the
        // address of its bytes.
        if (text.isBlock()) {
            m_inline = text.block().piece(offset, count);
            m_size = count;
        } else if (count < TextBlock::kSize) {
            m_inline = TextBlock::fromBytes(text.data() + offset, count);
            m_size = count;
        } else {
            m_heap = copyToHeap(text.data() + offset, count);
            m_size = count;
            m_capacity = count;
        }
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

    // Appends the bytes of every part in order. A part may be a view of this text itself.
    // Growth is geometric, so that extending a text piece by piece costs time linear in its
    // final length; a block that grows is resized in place where the allocator can.
    void append(std::initializer_list<GbkView> parts) noexcept;

private:
    void release() noexcept
    {
        // By the length, which the operations test anyway, rather than by the pointer: where
        // a text is known to be short, the compiler drops the test.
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
    // A new heap block holding the bytes and a terminating zero. Static, so that the inline
    // constructors that call it never hand out the new text's address.
    static char* copyToHeap(const char* bytes, uint32_t size) noexcept;

    TextBlock m_inline; // the bytes while the text is inline, zero after them
    char* m_heap = nullptr; // owned; null while the text is inline
    uint32_t m_size = 0;
    uint32_t m_capacity = 0; // bytes the heap block holds before its zero; 0 while inline
};

inline GbkView::GbkView(const GbkText& text) noexcept
    : m_longBytes(text.heapBytes())
    , m_size(text.size())
    , m_block(text.block())
{ }

inline bool operator==(const GbkText& a, const GbkText& b) noexcept
{
    return a.bytes() == b.bytes();
}

} // namespace pelmora
