// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <sys/types.h>

namespace pelmora {

// What a started program had done by the end of the time it was watched.
enum class ChildOutcome {
    Succeeded, // ended with exit status 0
    Failed, // ended with another status, or was killed by a signal
    StillRunning, // had not ended; also when the wait was cut short because the program quits
};

// How a watch learns that the child has ended: from a process file descriptor, which wakes the
// event loop exactly then (Linux 5.3 and later; where none can be had it falls back to the
// other way), or by looking at a short interval.
enum class ChildEndSignal {
    ProcessDescriptor,
    Polling,
};

// Watches a child process of this one, started so that nothing else reaps it, for at most
// `limit`, with the event loop running meanwhile so that the window stays responsive.
//
// A child that ends within the limit is reaped here and its status decides the outcome. A child
// still running is left running, never killed, and reaped whenever it ends later, for as long as
// the application object lives. A process that is not (or no longer) our child, so that its
// status can never be known, counts as Succeeded: nothing says it failed.
ChildOutcome WatchChildProcess(pid_t pid, std::chrono::milliseconds limit,
                               ChildEndSignal signal = ChildEndSignal::ProcessDescriptor);

} // namespace pelmora
