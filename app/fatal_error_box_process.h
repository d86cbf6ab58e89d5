// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace pelmora {

// The argument with which the program, started by itself, shows a fatal error's box and
// nothing else; the GBK box text follows it.
inline constexpr std::string_view kFatalErrorBoxArgument = "--pelmora-fatal-error-box";

// From here on a fatal run-time error shows its box in a process of its own: `program` (which
// must stay valid) started with kFatalErrorBoxArgument and the box text, and waited for. The
// failing process thereby neither allocates nor waits on a lock of its own while it reports:
// the error may come from inside a failing allocation, under a lock of the C library's or
// the toolkit's that any conversion or event loop here would wait on for ever, and while the
// box is up nothing of the main window runs that could run out of memory again. Where the
// box process cannot be started, or ends otherwise than with 0 (no display, memory too short
// for it too), the text goes to standard error instead. The process then ends with -1.
void ShowFatalErrorsInOwnProcess(const char* program);

// The GBK box text where the arguments ask for a fatal error's box, else nothing.
[[nodiscard]] std::optional<std::string_view> RequestedFatalErrorBox(int argc, char** argv);

} // namespace pelmora
