// SPDX-License-Identifier: MIT
#include "core/convert.h"

namespace pelmora {

int32_t ScanPosition = 1;

// The scan below stops once ScanPosition has passed the last byte, at most one position past
// it; the longest text leaves room for that position.
static_assert(int64_t {kMaxTextLength} + 1 <= INT32_MAX);

namespace {

// A compile-time constant, so that the split is specialised for it (the scan: core/README.md).
constexpr GbkView kGraveAccent("`");

} // namespace

GbkText ConvertText(GbkView input, GbkView separator, const TextArray& table) noexcept
{
    const int32_t length = TextLength(input);
    const std::string_view bytes = input.bytes();
    GbkText result;

    // The steps for one table line, given its fields: take the unit at ScanPosition, compare
    // field 1 with it, and on a match extend the result by the separator and field 2. True on
    // a match. The views are held by value, as SplitText asks of a step.
    const auto compareLine = [&result, input, separator](const auto& fields) {
        const GbkText unit = TextMid(input, ScanPosition, 2);
        if (CompareText(fields.at(1), unit) != 0)
            return false;
        result = JoinTexts(std::move(result), separator, fields.at(2));
        return true;
    };

    ScanPosition = 1; // it already is between conversions; this keeps the cursor inside the input
    while (ScanPosition <= length) {
        if (!IsLeadByte(bytes[static_cast<std::size_t>(ScanPosition - 1)])) {
            ScanPosition += 1;
            continue;
        }
        if (ScanPosition == length)
            break; // a lone lead byte at the end is no character
        // The lines as they are when this character's scan begins, in table order. The split
        // hands each line's fields to the comparison and releases them after it.
        for (const GbkText& line : table) {
            if (SplitText(line, kGraveAccent, compareLine))
                break;
        }
        ScanPosition += 2;
    }

    ScanPosition = 1;
    return result;
}

} // namespace pelmora
