// SPDX-License-Identifier: MIT
#pragma once

class QString;

namespace pelmora {

// The start routine: starts the toolkit, empties ReadingTable, registers the exit routine,
// creates the window (which loads the table), shows and activates it, and runs the message
// loop until the window has been closed. Returns 0. The user's arguments are not read: Qt's
// own command-line options have no effect either.
//
// Without a usable display it writes one line on standard error and ends the process with
// exit code -1. A fatal run-time error from here on shows its message box, from a copy of the
// program started for it (ShowFatalErrorsInOwnProcess), and ends the process with -1, without
// the exit routine. That copy, given kFatalErrorBoxArgument and the box text, starts the
// toolkit the same way, shows the box, and returns 0 once it has been closed. Given
// kRestartArgument and a descriptor (KeepTextsAcrossCompositorErrors), it starts as usual with
// the texts from that descriptor in the window.
int StartRoutine(int& argc, char** argv);

// The fatal run-time error for a thread of the toolkit's that could not start, which whoever
// waits for it would wait for for ever. Where no thread's stack could be had, memory ran out:
// the out-of-memory error for the stack's size. Otherwise a limit on threads or processes
// stopped it, and memory is not to blame: during start-up (until the message loop has begun
// with the window up) it is the error of a main window that cannot be created, later the
// error with neither code nor message.
[[noreturn]] void RaiseThreadNotStarted() noexcept;

// Whether `text` is the toolkit's warning that a thread of its own could not start: the one
// word it gives before whoever waits for that thread waits for ever.
[[nodiscard]] bool IsThreadNotStartedMessage(const QString& text);

// The exit routine: releases Separator and ReadingTable. Registered with atexit by the start
// routine, so it runs once, after the message loop has ended and the window is gone.
void ExitRoutine();

} // namespace pelmora
