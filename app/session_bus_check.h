// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

namespace pelmora {

// Whether the session bus named by DBUS_SESSION_BUS_ADDRESS (or, without it, the one at
// $XDG_RUNTIME_DIR/bus) starts to authenticate a client within `limit`. A bus that accepts the
// connection and then says nothing makes the toolkit's accessibility bridge wait for ever while
// the window is built. Addresses of other transports than a local socket, and the absence of
// any bus, count as answering: the toolkit finds those out quickly itself.
bool SessionBusAnswers(std::chrono::milliseconds limit);

// Runs the toolkit without the session bus when it does not answer within a short time: the
// program then works without assistive technology and says so in one line on standard error.
// Needs the application object; children the program starts still see the bus as named.
void TreatSilentSessionBusAsAbsent();

} // namespace pelmora
