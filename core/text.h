#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fatal_allocator.h"

namespace pelmora {

// A byte string in GBK: a byte below 0x80 is a character of its own, a byte of 0x80 or more
// starts a double-byte character with the byte after it. Lengths and positions count bytes.
//
// A text never holds a zero byte; constructing one from bytes that contain zeros drops them.
// There is no separate "absent" text: the empty text is that value everywhere. Texts of a
// few bytes (a table line, a two-byte unit) are stored inline, without a heap allocation.
// A text is never longer than INT32_MAX bytes: asking for more is the out-of-memory error.
class TextArray;

class GbkText {
public:
    GbkText() = default;
    explicit GbkText(std::string_view bytes);

    std::string_view bytes() const { return m_bytes; }
    bool empty() const { return m_bytes.empty(); }

    friend bool operator==(const GbkText&, const GbkText&) = default;

private:
    using Storage = std::basic_string<char, std::char_traits<char>, FatalAllocator<char>>;
    struct Trusted { };
    // For bytes taken from another text, which are known to hold no zero byte.
    GbkText(Trusted, std::string_view bytes);

    void appendParts(std::initializer_list<std::string_view> parts);

    friend GbkText TextMid(const GbkText&, int32_t, int32_t);
    friend TextArray SplitText(const GbkText&, const GbkText&);
    friend class TextArray;
    friend GbkText JoinTextParts(std::initializer_list<std::string_view> parts);
    friend GbkText JoinTextParts(GbkText&& head, std::initializer_list<std::string_view> parts);

    Storage m_bytes;
};

// An ordered list of texts numbered from 1. An element that was appended empty reads back as
// the empty text. Lists of up to two elements (a table line cut at its grave accent) live
// inline, without a heap allocation. Releasing the list is its destruction.
class TextArray {
public:
    TextArray() = default;
    TextArray(const TextArray&) = default;
    TextArray& operator=(const TextArray&) = default;
    // A list moved from is the empty list.
    TextArray(TextArray&& other) noexcept;
    TextArray& operator=(TextArray&& other) noexcept;

    int32_t Count() const { return m_count; }

    // Element i, borrowed. An index below 1 or above Count() is a fatal error that ends the
    // program (codes 4 and 1).
    const GbkText& At(int32_t i) const;

    void Append(GbkText text);

private:
    static constexpr int32_t kInline = 2;
    friend TextArray SplitText(const GbkText&, const GbkText&);

    // Appends bytes taken from another text, which hold no zero byte.
    void appendTrusted(std::string_view bytes);
    GbkText& appendSlot();

    // Holds the elements while there are at most kInline of them; after that all of them
    // move to m_spilled.
    GbkText m_inline[kInline];
    std::vector<GbkText, FatalAllocator<GbkText>> m_spilled;
    int32_t m_count = 0;
};

// The number of bytes of the text.
int32_t TextLength(const GbkText& text);

// The bytes from the 1-based byte position `start` on, at most `length` of them, cut at the
// end of the text. Empty when start < 1, start > TextLength(text) or length < 1. Positions
// are bytes: a start or end inside a double-byte character cuts the character.
GbkText TextMid(const GbkText& text, int32_t start, int32_t length);

// Cuts the text at every occurrence of the delimiter that starts on a character boundary:
// the second byte of a double-byte character never begins a match.
// - An empty text gives an empty list, whatever the delimiter.
// - An empty delimiter gives one element, the whole text.
// - A leading delimiter gives an empty first element; two in a row give an empty element
//   between them; a text that is only the delimiter gives one empty element.
// - A trailing delimiter gives no empty last element.
// - The scan stops when fewer bytes than the delimiter's length remain, and a lone last byte
//   of 0x80 or more ends it too; whatever follows the last match is the last element.
TextArray SplitText(const GbkText& text, const GbkText& delimiter);

// -1, 0 or +1: bytes compared as unsigned values; a text that begins the other is smaller.
int32_t CompareText(const GbkText& left, const GbkText& right);

GbkText JoinTextParts(std::initializer_list<std::string_view> parts);
GbkText JoinTextParts(GbkText&& head, std::initializer_list<std::string_view> parts);

// A new text holding the bytes of every part in order; never shares storage with a part.
// Handing the first part over as an rvalue reuses its storage and grows it geometrically, so
// that extending a result piece by piece costs time linear in its final length.
template<std::same_as<GbkText>... Rest>
GbkText JoinTexts(const GbkText& first, const Rest&... rest)
{
    return JoinTextParts({ first.bytes(), rest.bytes()... });
}

template<std::same_as<GbkText>... Rest>
GbkText JoinTexts(GbkText&& first, const Rest&... rest)
{
    return JoinTextParts(std::move(first), { rest.bytes()... });
}

} // namespace pelmora
