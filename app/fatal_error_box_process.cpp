// SPDX-License-Identifier: MIT
#include "app/fatal_error_box_process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/allocation_policy.h"
#include "core/fatal_error.h"

namespace pelmora {
namespace {

const char* g_program = nullptr;

// Starts the box process and waits for it; true once its box has been shown and closed.
// posix_spawn takes the new process's stack from mmap, never from malloc, and runs no fork
// handlers, so this works inside a failing allocation and under any lock.
bool showInBoxProcess(std::string_view gbkBoxText) noexcept
{
    // The text as one argument: it holds no zero byte, being built from constants and digits.
    std::array<char, 1024> text {};
    const std::size_t size = std::min(gbkBoxText.size(), text.size() - 1);
    std::memcpy(text.data(), gbkBoxText.data(), size);
    char argument[kFatalErrorBoxArgument.size() + 1] {};
    std::memcpy(argument, kFatalErrorBoxArgument.data(), kFatalErrorBoxArgument.size());
    char name[] = "pelmora";
    char* const argv[] = {name, argument, text.data(), nullptr};

    // The failing thread's signal mask and the program's ignored SIGPIPE are not the box's.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int started = posix_spawn(&child, g_program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (started != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(FatalText boxText)
{
    // The address space set aside for this moment holds the new process's stack.
    ReleaseAllocationReserve();
    if (!showInBoxProcess(boxText.gbk))
        WriteFatalErrorToStandardError(boxText);
}

} // namespace

void ShowFatalErrorsInOwnProcess(const char* program)
{
    g_program = program;
    SetFatalErrorReporter(report);
}

std::optional<std::string_view> RequestedFatalErrorBox(int argc, char** argv)
{
    if (argc == 3 && argv[1] == kFatalErrorBoxArgument)
        return std::string_view(argv[2]);
    return std::nullopt;
}

} // namespace pelmora
