// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// Makes the settings that hold for the whole process, each once, at the start of the start
// routine before anything else runs: the standard descriptors open, the allocator's options and
// its handling of failure, the signal dispositions, the toolkit's message handler and GLib's
// handler of its errors.
void ApplyProcessSettings();

} // namespace pelmora
