// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// Makes every allocation of 128 KiB or more a mapping of its own, as the C library does at
// first, for the rest of the process. By default it raises that threshold as large blocks are
// freed, and a text that grows on the heap is then copied to a larger block at each step, the
// old block still held meanwhile: growing the output box's text would take up to two and a
// half times its size. A mapped block grows by remapping, without a copy, and is returned to
// the system as soon as it is freed (bench/README.md measures what that buys).
void UseMappedLargeAllocations();

// From here on, an allocation through the C library's malloc family (operator new and the
// toolkit's own allocations included) that cannot be made is the fatal run-time error for memory
// running out, raised before the caller sees a null pointer: much of the toolkit writes through
// the pointer without looking. The error is raised inside the failing call, so its reporter
// must neither allocate nor wait (see FatalErrorReporter). Also sets aside some address space
// that the error gives back before it reports, so that the process that shows the box can
// still be started. Not in builds with
// AddressSanitizer, whose own allocator serves those functions.
void MakeAllocationFailuresFatal();

// Gives back the address space set aside by MakeAllocationFailuresFatal; does nothing the
// second time or without it.
void ReleaseAllocationReserve() noexcept;

} // namespace pelmora
