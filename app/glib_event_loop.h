// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// Makes the toolkit run its event loop on GLib's main context, as it does on Linux by default,
// also where the user has set QT_NO_GLIB.
//
// The program's own work runs on that context: a browser started by the author link is watched
// and reaped by GLib's child watch, whose outcome never arrives on the toolkit's other loop, so
// the link would never learn whether the page opened. The toolkit chooses its loop by
// QT_NO_GLIB as the application object is made, so the variable is removed for this process
// alone; the programs it starts get the user's value.
//
// Changes the environment, so call it while the process has no other thread: before the
// application object exists.
void UseGlibEventLoop();

} // namespace pelmora
