// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// Makes every allocation of 128 KiB or more a mapping of its own, as the C library does at
// first, for the rest of the process. By default it raises that threshold as large blocks are
// freed, and a text that grows on the heap is then copied to a larger block at each step, the
// old block still held meanwhile: growing the output box's text would take up to two and a
// half times its size. A mapped block grows by remapping, without a copy, and is returned to
// the system as soon as it is freed. Part of initialising the program's memory at start-up.
void UseMappedLargeAllocations();

} // namespace pelmora
