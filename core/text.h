// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/gbk_text.h"
#include "core/split_text.h"
#include "core/text_array.h"

// The five text operations. They are free functions over views of their inputs: they read
// nothing but the bytes, never change an input, and return new values that belong to the
// caller. The conversion calls TextMid, SplitText and CompareText once for every table line it
// examines, on texts of a few bytes, so they are defined here to be inlined there; the work on
// short texts is done a block at a time (core/text_block.h), and the split hands a table
// line's pieces straight to the comparison (SplitText with a step).
namespace pelmora {

// The number of bytes of the text.
inline int32_t TextLength(GbkView text) noexcept
{
    return static_cast<int32_t>(text.size());
}

// The `count` bytes of `text` from the 0-based `offset` on, which must lie inside it.
GbkText TextPiece(GbkView text, uint32_t offset, uint32_t count) noexcept;

// The bytes from the 1-based byte position `start` on, at most `length` of them, cut at the
// end of the text. Empty when start < 1, start > TextLength(text) or length < 1. Positions
// are bytes: a start or end inside a double-byte character cuts the character.
inline GbkText TextMid(GbkView text, int32_t start, int32_t length) noexcept
{
    // The conversion takes two bytes of its input for every table line it examines. Where both
    // lie inside a long text, that is one 2-byte load after two comparisons of values that stay
    // the same from line to line: whether the text is long, and 1 <= start < size in one
    // unsigned comparison (the size of a long text is at least 16, so size - 1 cannot wrap).
    const uint32_t offset = static_cast<uint32_t>(start) - 1u;
    if (length == 2 && !text.isBlock() && offset < text.size() - 1u) [[likely]]
        return GbkText(TextBlock::fromTwoBytes(text.data() + offset), 2);
    const int32_t total = TextLength(text);
    // start < 1 or start > total, in one unsigned comparison.
    if (offset >= static_cast<uint32_t>(total) || length < 1)
        return GbkText();
    const int32_t count = length < total - start + 1 ? length : total - start + 1;
    // Every other piece is cut out of line, and moved rather than returned directly, so that
    // the caller's text is never handed to a function.
    GbkText piece = TextPiece(text, offset, static_cast<uint32_t>(count));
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
inline TextArray SplitText(GbkView text, GbkView delimiter) noexcept
{
    if (delimiter.size() == 1)
        return SplitTextAtByte(text, delimiter.data()[0]);
    return SplitTextScan(text.bytes(), delimiter.bytes());
}

// The general case of SplitText with a step below: the list, then the step.
//
// Out of line and cold, so that a loop over table lines holds one call here and none of the
// general split's values, and keeps its own in registers. The step comes by value: the
// caller's step object is never handed to a function, so whatever it holds by value stays
// where the compiler can see that it does not change.
template<class Step>
[[gnu::cold, gnu::noinline]] decltype(auto) SplitTextIntoStep(const GbkText& text,
                                                              GbkView delimiter, Step step)
{
    const TextArray pieces = SplitText(text, delimiter);
    return step(pieces);
}

// SplitText, handing the new list to `step` instead of returning it: `step(pieces)` is called
// exactly once, the list is released when it returns, and what it returns is returned. The
// list holds the pieces SplitText gives and is read the same way (count() and at(), with the
// same fatal errors).
//
// This is how the conversion cuts each table line and compares it, and why: a list returned
// would be one value for the table-line shortcut (SplitTextAtByte) and for the scan alike, and
// everything the caller then did with it would be compiled for a list of any count holding
// texts of any length. Here a text of the table-line shape hands over a TextPair, built in
// place, and the step (a generic callable) is compiled for it alone where it is called: its
// two short pieces stay in registers, reading them needs no count check, releasing them costs
// nothing. Every other text goes out of line to SplitTextIntoStep, which hands over a
// TextArray. The text is a table line borrowed in place rather than a view: a view copied for
// the rare call would be written to memory for every line.
//
// A step that holds views should hold copies (the step is copied for the general case); one
// that refers to the caller's views has them read again from memory on every call.
template<class Step>
decltype(auto) SplitText(const GbkText& text, GbkView delimiter, Step&& step)
{
    if (delimiter.size() == 1 && HasTableLineShape(text, delimiter.data()[0])) [[likely]] {
        const TextPair pieces(TableLineKey(text), TableLineReading(text));
        return step(pieces);
    }
    return SplitTextIntoStep(text, delimiter, step);
}

// -1, 0 or +1: bytes compared as unsigned values; a text that begins the other is smaller.
inline int32_t CompareText(GbkView left, GbkView right) noexcept
{
    // The zeros after a short text's bytes compare as its terminating zero does. So where
    // one text is short, its block against the other's first 16 bytes decides: a difference
    // turns up at the latest at the short text's terminating zero, which the long text, having
    // no zero byte, cannot match.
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
GbkText JoinTexts(GbkView first, const Rest&... rest) noexcept
{
    GbkText joined;
    joined.append({first, GbkView(rest)...});
    return joined;
}

template<TextPart... Rest>
GbkText JoinTexts(GbkText&& first, const Rest&... rest) noexcept
{
    first.append({GbkView(rest)...});
    return std::move(first);
}

} // namespace pelmora
