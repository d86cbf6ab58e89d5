// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace pelmora {

// Whether the session bus that D-Bus clients would use does not get through the whole start of
// a connection within `limit`. A bus that takes the connection and then says nothing makes the
// toolkit's accessibility bridge (and GIO, when the link starts a browser) wait for ever or for
// many seconds.
//
// The bus is the one named by DBUS_SESSION_BUS_ADDRESS, or without it the one at
// $XDG_RUNTIME_DIR/bus. The address is a list separated by ";", tried in order as the D-Bus
// libraries do: an entry that cannot be connected to (nothing listening, a host that refuses,
// a nonce file that cannot be read, a form only for listening such as unix:dir= or
// unix:tmpdir=) is passed over at once; the first entry that takes the connection is the bus.
// Transports: unix (path=, abstract=), tcp and nonce-tcp (host=, port=, family=). That bus must
// answer, each within what is left of `limit`: the connection itself, the authentication, the
// negotiation of descriptor passing on a local socket, and two calls after BEGIN (Hello, and
// one more, so that a bus that stops after Hello counts too). A bus that refuses the
// authentication, ends the connection or answers with nonsense is not silent: the libraries
// give up on it quickly themselves.
//
// Not silent either: no bus at all, and an entry of a transport that only the libraries can
// try by starting a program (unixexec:, autolaunch:), which ends the search there. The whole
// check takes at most `limit`, apart from looking up a tcp host given by name, which the
// system's resolver bounds (a numeric host and localhost need no server).
[[nodiscard]] bool SessionBusIsSilent(std::chrono::milliseconds limit);

// Decides about the session bus before the application object exists: where it is silent
// (a limit of two seconds), this process runs without it, Qt and GIO alike, and says so in one
// line on standard error; the programs it starts still get the address the user gave.
// Changes the environment, so call it while the process has no other thread.
void TreatSilentSessionBusAsAbsent();

// Makes the toolkit's one connection to the session bus, once the application object exists
// and before anything else can ask for it; call it before the reporter that shows the error box
// is set. Connecting starts a thread; where that thread cannot start, the program ends here with
// the fatal error's text on standard error. Later, in the middle of building a window, the same
// failure would show the error box, whose texts reach the accessibility bridge, which would wait
// for ever for the very connection that is failing.
void ConnectToSessionBus();

} // namespace pelmora
