// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.h"

namespace pelmora {

// The text that every conversion places before each reading. Empty at start-up, so that
// readings follow each other directly until the user sets a separator; released by the exit
// routine.
extern GbkText Separator;

} // namespace pelmora
