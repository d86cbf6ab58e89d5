// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmora {

// A text of a fatal error in the program's GBK and, for standard error, in UTF-8. Both are
// constants or built from constants and digits: a fatal error may be raised inside a library
// that holds a lock (the C library's iconv holds its own while it allocates), so nothing on
// its way out converts a text.
struct FatalText
{
    std::string_view gbk;
    std::string_view utf8;
};

// Receives the full text of the fatal error box and shows it. The process ends when the
// reporter returns, so a reporter that shows a box returns only once it is closed. The
// reporter runs where the error was raised, perhaps inside a failing allocation and under
// a lock its caller holds: it must neither allocate nor wait on anything the process holds
// (no event loop, no conversion). A fatal error raised while the reporter runs on the same
// thread is written to standard error instead and ends the process at once; one raised on
// another thread meanwhile waits for the process to end.
using FatalErrorReporter = void (*)(FatalText boxText);

// Replaces the reporter; nullptr restores the default, which writes the UTF-8 text to
// standard error.
void SetFatalErrorReporter(FatalErrorReporter reporter);

// Writes the UTF-8 text to standard error, as the default reporter does. Allocates nothing.
void WriteFatalErrorToStandardError(FatalText boxText) noexcept;

// Builds the GBK box text for an error code and a GBK message: "运行时出错!" and two CR LF;
// then, when the code is not 0, "错误代码：", the code and two CR LF; then, when there is a
// message, "错误信息：", the message and one CR LF. Writes at most `capacity` bytes into `out`
// and returns the number written; the text is cut where `out` is too small. The UTF-8 text
// that RaiseFatalError hands on with it is built the same way.
std::size_t FormatFatalErrorText(int32_t code, std::string_view gbkMessage, char* out,
                                 std::size_t capacity);

// Hands the box text to the reporter, then ends the process at once with exit code -1, also
// where the reporter throws. Nothing registered with atexit runs: the exit routine is skipped
// on purpose. Allocates nothing itself.
[[noreturn]] void RaiseFatalError(int32_t code, FatalText message) noexcept;

// The fatal error for an allocation of `bytes` bytes that could not be made.
[[noreturn]] void RaiseOutOfMemory(std::size_t bytes) noexcept;

// The fatal errors of a list index out of range.
[[noreturn]] void RaiseIndexBelowOne() noexcept;
[[noreturn]] void RaiseIndexAboveCount() noexcept;

} // namespace pelmora
