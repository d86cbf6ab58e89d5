// SPDX-License-Identifier: MIT
#pragma once

#include <new>
#include <utility>

namespace pelmora {

// Ends the program with the fatal run-time error for memory that ran out: the error box, then
// exit code -1. The size asked for is not known where the toolkit reports the failure, so the
// message names none. If even the box cannot be shown, its text goes to standard error, and
// the exit code is the same (RaiseFatalError).
[[noreturn]] void RaiseOutOfMemoryInHandler() noexcept;

// Runs one of the program's event handlers. The toolkit reports memory running out as
// std::bad_alloc from wherever it allocates (setting a box's text, converting a text, taking
// the clipboard); inside a handler that is the program's fatal error, never an exception left
// to end the program by std::terminate.
template<class Handler>
void RunHandler(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemoryInHandler();
    }
}

// The handler as a slot to connect to a signal: it runs by RunHandler.
template<class Handler>
auto AtHandlerBoundary(Handler handler)
{
    return [handler = std::move(handler)]() noexcept {
        RunHandler(handler);
    };
}

} // namespace pelmora
