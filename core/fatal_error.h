// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmora {

// Receives the full text of the fatal error box, GBK bytes, and shows it. The process ends
// when the reporter returns, so a reporter that shows a box returns only once it is closed.
// A reporter may allocate, through text values too, although memory may be what ran out:
// a fatal error raised while the reporter runs is written to standard error instead and ends
// the process at once, without calling the reporter again.
using FatalErrorReporter = void (*)(std::string_view boxText);

// Replaces the reporter; nullptr restores the default, which writes the text to standard
// error (as UTF-8 where the conversion is possible, else as the GBK bytes themselves).
void SetFatalErrorReporter(FatalErrorReporter reporter);

// Builds the box text for an error code and a GBK message: "运行时出错!" and two CR LF;
// then, when the code is not 0, "错误代码：", the code and two CR LF; then, when there is a
// message, "错误信息：", the message and one CR LF. Writes at most `capacity` bytes into
// `out` and returns the number written; the text is cut where `out` is too small.
std::size_t FormatFatalErrorText(int32_t code, std::string_view message, char* out,
                                 std::size_t capacity);

// Hands the box text to the reporter, then ends the process at once with exit code -1, also
// where the reporter throws. Nothing registered with atexit runs: the exit routine is skipped
// on purpose. Allocates nothing itself.
[[noreturn]] void RaiseFatalError(int32_t code, std::string_view message) noexcept;

// The fatal error for an allocation of `bytes` bytes that could not be made.
[[noreturn]] void RaiseOutOfMemory(std::size_t bytes) noexcept;

// The fatal errors of a list index out of range.
[[noreturn]] void RaiseIndexBelowOne() noexcept;
[[noreturn]] void RaiseIndexAboveCount() noexcept;

} // namespace pelmora
