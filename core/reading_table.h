// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.h"

namespace pelmora {

// The built-in table: one line per GB2312 hanzi in code order (0xB0A1 to 0xF7FE, without the
// five empty cells 0xD7FA to 0xD7FE), each line the two-byte key, a grave accent and the
// toneless reading in 1 to 6 lowercase letters; lines joined by CR LF, none after the last.
extern const GbkText ReadingTableText;

// The lines of ReadingTableText once loaded, in order; empty before.
extern TextArray ReadingTable;

// Sets ScanPosition to 1, cuts ReadingTableText into its lines, and only then replaces (and so
// releases) the list ReadingTable held.
void LoadReadingTable();

// Releases every line and the list; ReadingTable is the empty list afterwards. Safe whether
// or not the table was ever loaded.
void ReleaseReadingTable();

} // namespace pelmora
