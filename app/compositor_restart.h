// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

class QString;

namespace pelmora {

class MainWindow;
struct WindowTexts;

// The argument with which the program starts itself anew after the compositor has ended its
// connection; the number of a descriptor holding the window's texts follows it, and the number
// of quick restarts in a row that led to it.
inline constexpr std::string_view kRestartArgument = "--pelmora-restart-with-texts";

// From now on, where a Wayland compositor ends the connection with a protocol error, the
// program starts itself anew in the same process (same process id) with `window`'s texts,
// instead of ending and taking the user's text with it.
//
// A strict compositor (weston) ends a client whose window disagrees with a maximised or
// fullscreen state the compositor set by itself, and in a quick burst of its own maximise and
// fullscreen keys it sends states that no size can satisfy (a maximised state of 0 x 0), so no
// client can always avoid the error; the toolkit then ends the process. The texts are read on
// the window's thread: the toolkit reports the error on whichever thread met it, and a thread
// other than the window's hands the restart to the window's thread and waits up to two seconds
// for it, then restarts with the texts as they were at the window's last change of state. A
// compositor that ends the connection within three seconds of the window being kept, ten times
// in a row, is left to end the program: one that refuses every start must not keep it starting
// for ever.
void KeepTextsAcrossCompositorErrors(MainWindow& window);

// Run by the toolkit's message handler for every message: restarts where the message is the
// toolkit's word that the compositor ended the connection, and a window's texts are kept.
void RestartOnCompositorError(const QString& message);

// The texts handed over where the arguments are those of a restart (the descriptor is then
// closed); nothing otherwise, or where the texts cannot be read.
[[nodiscard]] std::optional<WindowTexts> TextsFromRestart(int argc, char** argv);

} // namespace pelmora
