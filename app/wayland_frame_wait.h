// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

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

} // namespace pelmora
