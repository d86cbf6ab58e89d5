// SPDX-License-Identifier: MIT
#include "core/gbk_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/fatal_allocator.h"

namespace pelmora {
namespace {

void requireTextLength(int64_t length) noexcept
{
    if (length > kMaxTextLength)
        RaiseOutOfMemory(static_cast<std::size_t>(length) + 1);
}

// A heap block for `capacity` bytes and the terminating zero.
char* allocateBytes(uint32_t capacity) noexcept
{
    return FatalAllocator<char>().allocate(std::size_t {capacity} + 1);
}

char* reallocateBytes(char* block, uint32_t capacity) noexcept
{
    const std::size_t bytes = std::size_t {capacity} + 1;
    char* moved = static_cast<char*>(std::realloc(block, bytes));
    if (!moved)
        RaiseOutOfMemory(bytes);
    return moved;
}

bool overlaps(const char* begin, const char* end, std::string_view part)
{
    const auto at = reinterpret_cast<std::uintptr_t>(part.data());
    return !part.empty() && at < reinterpret_cast<std::uintptr_t>(end) &&
        at + part.size() > reinterpret_cast<std::uintptr_t>(begin);
}

} // namespace

void GbkText::assignDroppingZeros(std::string_view bytes) noexcept
{
    requireTextLength(static_cast<int64_t>(bytes.size()));
    if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
        assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return;
    }
    // Zero bytes to drop: gather the others in a block as large as all the bytes, then keep
    // the text inline if it turns out short.
    const auto room = static_cast<uint32_t>(bytes.size());
    char* block = allocateBytes(room);
    uint32_t kept = 0;
    for (const char byte : bytes) {
        if (byte != '\0')
            block[kept++] = byte;
    }
    if (kept < TextBlock::kSize) {
        m_inline = TextBlock::fromBytes(block, kept);
        m_size = kept;
        FatalAllocator<char>().deallocate(block, std::size_t {room} + 1);
        return;
    }
    block[kept] = '\0';
    m_heap = block;
    m_size = kept;
    m_capacity = room;
}

GbkText::GbkText(const GbkText& other) noexcept
    : m_inline(other.m_inline)
    , m_size(other.m_size)
{
    if (!other.isShort()) {
        m_heap = copyToHeap(other.m_heap, other.m_size);
        m_capacity = other.m_size;
    }
}

GbkText& GbkText::operator=(const GbkText& other) noexcept
{
    if (this != &other)
        assign(other.data(), other.m_size);
    return *this;
}

void GbkText::assign(const char* bytes, uint32_t size) noexcept
{
    if (size >= TextBlock::kSize) {
        assignLong(bytes, size);
        return;
    }
    // Short texts are always inline: a heap block is given up.
    release();
    m_heap = nullptr;
    m_capacity = 0;
    m_inline = TextBlock::fromBytes(bytes, size);
    m_size = size;
}

char* GbkText::copyToHeap(const char* bytes, uint32_t size) noexcept
{
    char* block = allocateBytes(size);
    std::memcpy(block, bytes, size);
    block[size] = '\0';
    return block;
}

void GbkText::assignLong(const char* bytes, uint32_t size) noexcept
{
    if (size > m_capacity) {
        char* block = copyToHeap(bytes, size);
        release();
        m_heap = block;
        m_capacity = size;
        m_inline = TextBlock();
    } else {
        std::memcpy(m_heap, bytes, size);
        m_heap[size] = '\0';
    }
    m_size = size;
}

void GbkText::append(std::initializer_list<detail::AppendPart> parts) noexcept
{
    int64_t total = m_size;
    for (const detail::AppendPart& part : parts)
        total += part.size;
    requireTextLength(total);
    const auto needed = static_cast<uint32_t>(total);

    // Parts go after the current end, so parts that point into this text's own bytes read
    // them unchanged as long as those bytes stay where they are.
    const auto writeParts = [this, parts](char* to) {
        uint32_t size = m_size;
        for (const detail::AppendPart& part : parts) {
            std::memcpy(to + size, part.data(), part.size);
            size += part.size;
        }
        to[size] = '\0';
        m_size = size;
    };

    if (m_heap ? needed <= m_capacity : needed < TextBlock::kSize) {
        writeParts(writableData());
        return;
    }
    const uint32_t grown = static_cast<uint32_t>(std::max<int64_t>(
        needed, std::min<int64_t>(2 * int64_t {std::max(m_size, m_capacity)}, kMaxTextLength)));
    if (m_heap && std::none_of(parts.begin(), parts.end(), [this](const detail::AppendPart& part) {
            return overlaps(m_heap, m_heap + m_capacity + 1, {part.data(), part.size});
        })) {
        // Resized in place where the allocator can (bench/large_input.sh).
        m_heap = reallocateBytes(m_heap, grown);
        m_capacity = grown;
        writeParts(m_heap);
        return;
    }
    // A part may point into the current bytes, inline ones included: fill the new block
    // completely before the old storage is released or overwritten.
    char* block = allocateBytes(grown);
    std::memcpy(block, data(), m_size);
    char* const old = m_heap;
    const uint32_t oldCapacity = m_capacity;
    writeParts(block);
    if (old)
        FatalAllocator<char>().deallocate(old, std::size_t {oldCapacity} + 1);
    m_heap = block;
    m_capacity = grown;
    m_inline = TextBlock();
}

} // namespace pelmora
