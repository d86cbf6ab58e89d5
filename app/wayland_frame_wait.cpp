// SPDX-License-Identifier: MIT
#include "app/wayland_frame_wait.h"

#include <cstdlib>

#include "ui/desktop/child_environment.h"

namespace pelmora {

void UseLongerWaylandFrameWait()
{
    constexpr char kVariable[] = "QT_WAYLAND_FRAME_CALLBACK_TIMEOUT";
    // A value the user already set, even an empty one, is kept unchanged.
    if (std::getenv(kVariable))
        return;
    // The wait is in milliseconds, so one second.
    SetForThisProcessOnly(kVariable, "1000");
}

} // namespace pelmora
