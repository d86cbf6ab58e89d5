// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// While it lives, windows the toolkit makes on Wayland wait up to a second for the compositor's
// answer to a frame, instead of the toolkit's tenth of a second.
//
// A window whose frame goes unanswered that long counts as hidden until the answer comes, and
// one the compositor maximises meanwhile then shows its new size without having told the
// compositor its new geometry; a strict compositor (weston) ends the connection for that, and
// the program dies with the user's text. A compositor busy for a tenth of a second is common
// on a loaded machine; one stalled for a second is not. The cost is a wait of up to a second,
// once, when the compositor stops answering frames of a window it no longer shows.
//
// The toolkit reads the wait from QT_WAYLAND_FRAME_CALLBACK_TIMEOUT as it makes each window:
// a value the user set is kept, and the environment is as it was again afterwards, for the
// programs Pelmora starts.
class LongerWaylandFrameWait
{
public:
    LongerWaylandFrameWait();
    ~LongerWaylandFrameWait();
    LongerWaylandFrameWait(const LongerWaylandFrameWait&) = delete;
    LongerWaylandFrameWait& operator=(const LongerWaylandFrameWait&) = delete;

private:
    bool m_set = false;
};

} // namespace pelmora
