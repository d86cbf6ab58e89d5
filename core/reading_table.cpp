// SPDX-License-Identifier: MIT
#include "core/reading_table.h"

#include "core/convert.h"

namespace pelmora {
namespace {

// The table bytes as a string literal, so sizeof also counts its terminating zero.
constexpr char kReadingTableBytes[] =
#include "core/reading_table_bytes.inc"
    ;

} // namespace

// Minus 1 drops the literal's terminating zero, which a text may not hold.
const GbkText ReadingTableText(std::string_view(kReadingTableBytes, sizeof kReadingTableBytes - 1));

TextArray ReadingTable;

void LoadReadingTable()
{
    ScanPosition = 1;
    // Cut into a local first; ReadingTable is replaced only once the new list is whole.
    TextArray lines = SplitText(ReadingTableText, GbkText("\r\n"));
    ReadingTable = std::move(lines);
}

void ReleaseReadingTable()
{
    ReadingTable = TextArray();
}

} // namespace pelmora
