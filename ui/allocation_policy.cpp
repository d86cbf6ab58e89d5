// SPDX-License-Identifier: MIT
#include "ui/allocation_policy.h"

#include <malloc.h>

namespace pelmora {

void UseMappedLargeAllocations()
{
    // Setting the threshold at all also turns its automatic raising off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace pelmora
