// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora::testing {

// The offscreen platform warns about every window it cannot raise or give size hints to.
// Drops exactly those warnings and passes every other message on.
void IgnoreOffscreenPlatformLimits();

} // namespace pelmora::testing
