// SPDX-License-Identifier: MIT
#include "app/glib_event_loop.h"

#include <cstdlib>

#include "ui/desktop/child_environment.h"

namespace pelmora {

void UseGlibEventLoop()
{
    constexpr char kVariable[] = "QT_NO_GLIB";
    // Checked first so that an unset variable leaves the environment untouched; set to anything at
    // all, it is removed.
    if (std::getenv(kVariable))
        SetForThisProcessOnly(kVariable, nullptr);
}

} // namespace pelmora
