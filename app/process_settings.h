// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// What holds for the whole process, set once while it has no other thread: its own settings,
// and the environment the toolkit reads as it starts (the programs it starts get the user's).

// Makes the settings that hold for the whole process, each once, at the start of the start
// routine before anything else runs: the standard descriptors open, the allocator's options and
// its handling of failure, the signal dispositions, the toolkit's message handler and GLib's
// handler of its errors.
void ApplyProcessSettings();

// Makes the windows the toolkit makes on Wayland wait up to a second for the compositor's answer
// to a frame, instead of the toolkit's tenth of a second.
//
// A window whose frame goes unanswered that long counts as hidden until the answer comes, and
// one the compositor maximises meanwhile then shows its new size without having told the
// compositor its new geometry; a strict compositor (weston) ends the connection for that, and
// the program dies with the user's text. A compositor busy for a tenth of a second is common
// on a loaded machine; one stalled for a second is not. The cost is a wait of up to a second,
// once, when the compositor stops answering frames of a window it no longer shows.
//
// The toolkit reads the wait from QT_WAYLAND_FRAME_CALLBACK_TIMEOUT as it makes each window. A
// value the user set is kept; otherwise the variable is set for this process alone, and the
// programs it starts see none. Changes the environment, so call it while the process has no
// other thread: before the application object exists.
void UseLongerWaylandFrameWait();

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
