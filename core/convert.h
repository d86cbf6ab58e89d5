// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "core/text.h"

namespace pelmora {

// The 1-based byte position of the character the conversion is examining; 1 whenever no
// conversion runs.
extern int32_t ScanPosition;

// The readings of the hanzi of `input`, each preceded by `separator`, in input order.
//
// The input is read character by character as GBK: a byte below 0x80 is a character of its
// own and is passed over; a byte of 0x80 or more begins a two-byte character, and those two
// bytes are looked up; a lone last byte is passed over. A character that equals no key adds
// nothing, not even the separator.
//
// The lookup scans the lines of `table` in order, cutting each at its grave accent at the
// moment it is compared; the first line whose first field equals the character gives its
// second field. A table line without a second field that matches, or without any field, is a
// fatal error. ScanPosition is 1 again on return.
[[nodiscard]] GbkText ConvertText(GbkView input, GbkView separator,
                                  const TextArray& table) noexcept;

} // namespace pelmora
