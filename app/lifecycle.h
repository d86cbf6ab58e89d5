// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// The start routine: starts the toolkit, empties ReadingTable, registers the exit routine,
// creates the window (which loads the table), shows and activates it, and runs the message
// loop until the window has been closed. Returns 0. The arguments are not read: Qt's own
// command-line options have no effect either.
//
// Without a usable display it writes one line on standard error and ends the process with
// exit code -1. A fatal run-time error from here on shows its message box and ends the
// process with -1, without the exit routine.
int StartRoutine(int& argc, char** argv);

// The exit routine: releases Separator and ReadingTable. Registered with atexit by the start
// routine, so it runs once, after the message loop has ended and the window is gone.
void ExitRoutine();

} // namespace pelmora
