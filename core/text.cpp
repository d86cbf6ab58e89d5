#include "core/text.h"

#include <algorithm>
#include <cstring>

namespace pelmora {
namespace {

    constexpr int64_t kMaxTextLength = INT32_MAX;

    void requireTextLength(int64_t length)
    {
        if (length > kMaxTextLength)
            RaiseOutOfMemory(static_cast<std::size_t>(length) + 1);
    }

    bool isLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

} // namespace

GbkText::GbkText(std::string_view bytes)
{
    requireTextLength(static_cast<int64_t>(bytes.size()));
    if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
        m_bytes.assign(bytes.data(), bytes.size());
        return;
    }
    m_bytes.reserve(bytes.size());
    for (const char byte : bytes) {
        if (byte != '\0')
            m_bytes.push_back(byte);
    }
}

GbkText::GbkText(Trusted, std::string_view bytes)
    : m_bytes(bytes.data(), bytes.size())
{
}

void GbkText::appendParts(std::initializer_list<std::string_view> parts)
{
    int64_t total = static_cast<int64_t>(m_bytes.size());
    for (const std::string_view part : parts)
        total += static_cast<int64_t>(part.size());
    requireTextLength(total);

    const auto needed = static_cast<std::size_t>(total);
    if (needed > m_bytes.capacity()) {
        // Grow into new storage while the old one stays alive: a part may point into it.
        Storage grown;
        grown.reserve(std::max<std::size_t>(
            needed, std::min<std::size_t>(2 * m_bytes.capacity(), kMaxTextLength)));
        grown.append(m_bytes);
        for (const std::string_view part : parts)
            grown.append(part.data(), part.size());
        m_bytes.swap(grown);
        return;
    }
    // Enough room: nothing moves, so parts that point into this text stay valid.
    for (const std::string_view part : parts)
        m_bytes.append(part.data(), part.size());
}

TextArray::TextArray(TextArray&& other) noexcept
    : m_inline { std::move(other.m_inline[0]), std::move(other.m_inline[1]) }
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
        m_spilled = std::move(other.m_spilled);
        m_count = std::exchange(other.m_count, 0);
        other.m_spilled.clear();
    }
    return *this;
}

const GbkText& TextArray::At(int32_t i) const
{
    if (i < 1)
        RaiseIndexBelowOne();
    if (i > m_count)
        RaiseIndexAboveCount();
    return m_count <= kInline ? m_inline[i - 1] : m_spilled[static_cast<std::size_t>(i - 1)];
}

GbkText& TextArray::appendSlot()
{
    if (m_count == INT32_MAX)
        RaiseOutOfMemory(SIZE_MAX);
    if (m_count < kInline)
        return m_inline[m_count++];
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

void TextArray::appendTrusted(std::string_view bytes)
{
    appendSlot().m_bytes.assign(bytes.data(), bytes.size());
}

int32_t TextLength(const GbkText& text)
{
    return static_cast<int32_t>(text.bytes().size());
}

GbkText TextMid(const GbkText& text, int32_t start, int32_t length)
{
    const int32_t total = TextLength(text);
    if (start < 1 || start > total || length < 1)
        return GbkText();
    const int32_t count = std::min(length, total - start + 1);
    return GbkText(GbkText::Trusted {},
                   text.bytes().substr(static_cast<std::size_t>(start - 1),
                                       static_cast<std::size_t>(count)));
}

TextArray SplitText(const GbkText& text, const GbkText& delimiter)
{
    TextArray pieces;
    const std::string_view bytes = text.bytes();
    const std::string_view delim = delimiter.bytes();
    if (bytes.empty())
        return pieces;
    if (delim.empty()) {
        pieces.appendTrusted(bytes);
        return pieces;
    }

    const std::size_t size = bytes.size();
    const std::size_t width = delim.size();
    const char first = delim.front();
    std::size_t pieceStart = 0;
    std::size_t p = 0;
    // `remaining` is the number of bytes from p to the end: the scan runs while a whole
    // delimiter still fits.
    std::size_t remaining = size;
    while (remaining >= width) {
        const char byte = bytes[p];
        if (byte == first && (width == 1 || bytes.compare(p, width, delim) == 0)) {
            pieces.appendTrusted(bytes.substr(pieceStart, p - pieceStart));
            p += width;
            pieceStart = p;
            remaining -= width;
        } else if (isLeadByte(byte)) {
            if (remaining == 1)
                break; // a lone lead byte at the end: its character is cut off
            p += 2;
            remaining -= 2;
        } else {
            p += 1;
            remaining -= 1;
        }
    }
    if (pieceStart != size)
        pieces.appendTrusted(bytes.substr(pieceStart));
    return pieces;
}

int32_t CompareText(const GbkText& left, const GbkText& right)
{
    const std::string_view a = left.bytes();
    const std::string_view b = right.bytes();
    const std::size_t common = std::min(a.size(), b.size());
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

GbkText JoinTextParts(std::initializer_list<std::string_view> parts)
{
    GbkText joined;
    joined.appendParts(parts);
    return joined;
}

GbkText JoinTextParts(GbkText&& head, std::initializer_list<std::string_view> parts)
{
    // Appended in place before the move: a part may point into the head's own bytes.
    head.appendParts(parts);
    return std::move(head);
}

} // namespace pelmora
