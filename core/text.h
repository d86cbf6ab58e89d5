// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/gbk_text.h"
#include "core/table_line.h"
#include "core/text_array.h"
#include "core/text_pair.h"

// The five text operations. They are free functions over views of their inputs: they read
// nothing but the bytes, never change an input, and return new values that belong to the
// caller. The conversion calls TextMid, SplitText and CompareText once for every table line it
// examines, so they are inline here (the scan: core/README.md).
namespace pelmora {

namespace detail {
// A text of the `count` bytes from `bytes` on, none of them zero.
[[nodiscard]] GbkText TextPiece(const char* bytes, uint32_t count) noexcept;
} // namespace detail

// The number of bytes of the text.
[[nodiscard]] inline int32_t TextLength(GbkView text) noexcept
{
    return static_cast<int32_t>(text.size());
}

// The bytes from the 1-based byte position `start` on, at most `length` of them, cut at the
// end of the text. Empty when start < 1, start > TextLength(text) or length < 1. Positions
// are bytes: a start or end inside a double-byte character cuts the character.
[[nodiscard]] inline GbkText TextMid(GbkView text, int32_t start, int32_t length) noexcept
{
    const uint32_t offset = static_cast<uint32_t>(start) - 1u;
    // Two bytes inside a long text, the conversion's unit, as one load (the scan: core/README.md).
    if (length == 2 && !text.isBlock() && offset < text.size() - 1u) [[likely]]
        return GbkText(TextBlock::fromTwoBytes(text.data() + offset), 2);
    const int32_t total = TextLength(text);
    // start < 1 or start > total, in one unsigned comparison.
    if (offset >= static_cast<uint32_t>(total) || length < 1)
        return GbkText();
    const int32_t count = length < total - start + 1 ? length : total - start + 1;
    const auto size = static_cast<uint32_t>(count);
    if (text.isBlock())
        return GbkText(text.block().piece(offset, size), size);
    // Moved, not returned, so that the caller's text is never handed out (the scan:
    // core/README.md).
    GbkText piece = detail::TextPiece(text.data() + offset, size);
    return piece;
}

// Cuts the text at every occurrence of the delimiter that starts on a character boundary:
// the second byte of a double-byte character never begins a match.
// - An empty text gives an empty list, whatever the delimiter.
// - An empty delimiter gives one element, the whole text.
// - A leading delimiter gives an empty first element; two in a row give an empty element
//   between them; a text that is only the delimiter gives one empty element.
// - A trailing delimiter gives no empty last element.
// - The scan stops when fewer bytes than the delimiter's length remain, and a lone last byte
//   of 0x80 or more ends it too; whatever follows the last match is the last element.
[[nodiscard]] TextArray SplitText(GbkView text, GbkView delimiter) noexcept;

namespace detail {
// SplitText with a step for a text that is no table line: out of line and cold, the step
// by value (the scan: core/README.md).
template<class Step>
[[gnu::cold, gnu::noinline]] decltype(auto) SplitIntoStep(const GbkText& text, GbkView delimiter,
                                                          Step step)
{
    const TextArray pieces = SplitText(text, delimiter);
    return step(pieces);
}
} // namespace detail

// SplitText for a loop over table lines: instead of returning the list, hands it to `step`,
// calls `step(pieces)` exactly once, releases the list when it returns and returns what it
// returns. The list holds the pieces SplitText gives and is read the way a TextArray is read
// (count() and at(), with the same fatal errors); its type may differ from call to call, so
// the step is a generic callable.
//
// A step is copied for some texts, so one that holds views should hold them by value.
template<class Step>
decltype(auto) SplitText(const GbkText& text, GbkView delimiter, Step&& step)
{
    // A table line cut at one byte: two short pieces that stay in registers (the scan:
    // core/README.md).
    if (delimiter.size() == 1 && detail::IsTableLine(text, delimiter.data()[0])) [[likely]] {
        const detail::TextPair pieces(detail::TableLineKey(text), detail::TableLineReading(text));
        return step(pieces);
    }
    return detail::SplitIntoStep(text, delimiter, step);
}

// -1, 0 or +1: bytes compared as unsigned values; a text that begins the other is smaller.
[[nodiscard]] inline int32_t CompareText(GbkView left, GbkView right) noexcept
{
    // Where one text is short, its block against the other's first 16 bytes decides: the zeros
    // after its bytes compare as its terminating zero, which a long text cannot match.
    if (left.isBlock() || right.isBlock())
        return left.firstBlock().compare(right.firstBlock());
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    const int order = std::memcmp(left.data(), right.data(), common);
    if (order != 0)
        return order < 0 ? -1 : 1;
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

// What JoinTexts takes as its parts after the first: texts and views.
template<class Part>
concept TextPart = std::convertible_to<const Part&, GbkView>;

// A new text holding the bytes of every part in order; it never shares storage with a part.
// Handing the first part over as an rvalue reuses its storage instead, so that extending a
// result piece by piece costs time linear in its final length (GbkText::append).
template<TextPart... Rest>
[[nodiscard]] GbkText JoinTexts(GbkView first, const Rest&... rest) noexcept
{
    GbkText joined;
    joined.append({detail::PartOf(first), detail::PartOf(rest)...});
    return joined;
}

// Declared inline so that the table scan's pieces stay in registers (the scan: core/README.md).
template<TextPart... Rest>
[[nodiscard]] inline GbkText JoinTexts(GbkText&& first, const Rest&... rest) noexcept
{
    first.append({detail::PartOf(rest)...});
    return std::move(first);
}

} // namespace pelmora
