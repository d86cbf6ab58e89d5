#include "core/text.h"

#include <algorithm>

namespace pelmora {
namespace {

void requireTextLength(int64_t length)
{
    if (length > kMaxTextLength)
        RaiseOutOfMemory(static_cast<std::size_t>(length) + 1);
}

char* reallocateBytes(char* block, uint32_t capacity)
{
    const std::size_t bytes = std::size_t {capacity} + 1;
    char* moved = static_cast<char*>(std::realloc(block, bytes));
    if (!moved)
        RaiseOutOfMemory(bytes);
    return moved;
}

char* allocateBytes(uint32_t capacity)
{
    return FatalAllocator<char>().allocate(std::size_t {capacity} + 1);
}

} // namespace

GbkText::GbkText(std::string_view bytes)
{
    m_inline[0] = '\0';
    requireTextLength(static_cast<int64_t>(bytes.size()));
    if (bytes.empty())
        return; // its data() may be null, which no memory function may be given
    if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
        assignTrusted(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return;
    }
    std::vector<char> kept;
    kept.reserve(bytes.size());
    for (const char byte : bytes) {
        if (byte != '\0')
            kept.push_back(byte);
    }
    assignTrusted(kept.data(), static_cast<uint32_t>(kept.size()));
}

GbkText::GbkText(const GbkText& other)
{
    m_inline[0] = '\0';
    assignTrusted(other.data(), other.m_size);
}

GbkText& GbkText::operator=(const GbkText& other)
{
    if (this != &other)
        assignTrusted(other.data(), other.m_size);
    return *this;
}

void GbkText::assignLong(const char* bytes, uint32_t size)
{
    if (size > capacity()) {
        char* block = allocateBytes(size);
        release();
        m_heap = block;
        m_capacity = size;
    }
    char* to = data();
    if (size <= kInlineCapacity)
        copySmall(to, bytes, size);
    else
        std::memcpy(to, bytes, size);
    to[size] = '\0';
    m_size = size;
}

bool GbkText::overlapsAny(std::initializer_list<std::string_view> parts) const
{
    const auto begin = reinterpret_cast<std::uintptr_t>(data());
    const auto end = begin + capacity() + 1;
    for (const std::string_view part : parts) {
        const auto at = reinterpret_cast<std::uintptr_t>(part.data());
        if (!part.empty() && at < end && at + part.size() > begin)
            return true;
    }
    return false;
}

void GbkText::appendParts(std::initializer_list<std::string_view> parts)
{
    int64_t total = m_size;
    for (const std::string_view part : parts)
        total += static_cast<int64_t>(part.size());
    requireTextLength(total);

    // Parts go after the current end, so parts that point into this text's own bytes read
    // them unchanged as long as those bytes stay where they are.
    const auto writeParts = [this, parts](char* to) {
        uint32_t size = m_size;
        for (const std::string_view part : parts) {
            if (!part.empty())
                std::memcpy(to + size, part.data(), part.size());
            size += static_cast<uint32_t>(part.size());
        }
        to[size] = '\0';
        m_size = size;
    };

    const auto needed = static_cast<uint32_t>(total);
    if (needed <= capacity()) {
        writeParts(data());
        return;
    }
    const uint32_t grown = static_cast<uint32_t>(
        std::max<int64_t>(needed, std::min<int64_t>(2 * int64_t {capacity()}, kMaxTextLength)));
    if (m_capacity && !overlapsAny(parts)) {
        // Resizing in place where the allocator can: a large block is remapped rather than
        // copied, and the pages of its spare room are not touched until they are written.
        m_heap = reallocateBytes(m_heap, grown);
        m_capacity = grown;
        writeParts(m_heap);
        return;
    }
    // A part may point into the current bytes, inline ones included: fill the new block
    // completely before the old storage is released or overwritten.
    char* block = allocateBytes(grown);
    std::memcpy(block, data(), m_size);
    writeParts(block);
    release();
    m_heap = block;
    m_capacity = grown;
}

TextArray::TextArray(TextArray&& other) noexcept
    : m_inline {std::move(other.m_inline[0]), std::move(other.m_inline[1])}
    , m_spilled(std::move(other.m_spilled))
    , m_count(std::exchange(other.m_count, 0))
{
    other.m_spilled.clear();
}

TextArray& TextArray::operator=(TextArray&& other) noexcept
{
    if (this != &other) {
        for (int32_t i = 0; i < kInline; ++i)
            m_inline[i] = std::move(other.m_inline[i]);
        if (!m_spilled.empty() || !other.m_spilled.empty()) {
            m_spilled = std::move(other.m_spilled);
            other.m_spilled.clear();
        }
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

GbkText& TextArray::appendSpilled()
{
    if (m_count == INT32_MAX)
        RaiseOutOfMemory(SIZE_MAX);
    if (m_count == kInline) {
        m_spilled.reserve(2 * kInline);
        for (GbkText& text : m_inline)
            m_spilled.push_back(std::move(text));
    }
    ++m_count;
    return m_spilled.emplace_back();
}

void TextArray::Append(GbkText text)
{
    appendSlot() = std::move(text);
}

void SplitTextInto(TextArray& pieces, const GbkText& text, const GbkText& delimiter)
{
    const uint32_t size = text.m_size;
    const uint32_t width = delimiter.m_size;
    const char* bytes = text.data();
    const char* delim = delimiter.data();
    if (size == 0)
        return;
    if (width == 0) {
        pieces.appendTrusted(bytes, size);
        return;
    }

    uint32_t pieceStart = 0;
    uint32_t p = 0;
    // The scan runs while a whole delimiter still fits between p and the end.
    while (size - p >= width) {
        const char byte = bytes[p];
        if (byte == delim[0] && std::memcmp(bytes + p, delim, width) == 0) {
            pieces.appendTrusted(bytes + pieceStart, p - pieceStart);
            p += width;
            pieceStart = p;
        } else if (IsLeadByte(byte)) {
            if (p + 1 == size)
                break;
            p += 2;
        } else {
            ++p;
        }
    }
    if (pieceStart != size)
        pieces.appendTrusted(bytes + pieceStart, size - pieceStart);
}

GbkText JoinTextParts(std::initializer_list<std::string_view> parts)
{
    GbkText joined;
    joined.appendParts(parts);
    return joined;
}

GbkText JoinTextParts(GbkText&& head, std::initializer_list<std::string_view> parts)
{
    head.appendParts(parts);
    return std::move(head);
}

} // namespace pelmora
