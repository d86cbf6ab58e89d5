// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>

namespace pelmora::bench {

// The CPU time of the calling thread, in seconds: the window's benchmarks run everything they
// time on the one thread, so other work on a shared machine does not count in it.
inline double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace pelmora::bench
