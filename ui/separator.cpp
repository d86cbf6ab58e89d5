// SPDX-License-Identifier: MIT
#include "ui/separator.h"

namespace pelmora {

GbkText Separator;

} // namespace pelmora
