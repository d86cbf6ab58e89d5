// SPDX-License-Identifier: MIT
#include "ui/window/separator.h"

namespace pelmora {

GbkText Separator;

} // namespace pelmora
