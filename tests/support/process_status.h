// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace pelmora::testing {

// A field of /proc/self/status in KiB ("VmSize:", "VmRSS:", "VmHWM:"), or -1 where it is missing.
inline long ProcessStatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field))
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// Leaves the process `headroomMib` of address space beyond what it has taken so far; false where
// the limit could not be set.
inline bool LimitAddressSpace(long headroomMib)
{
    rlimit limit {};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(ProcessStatusKib("VmSize:") + headroomMib * 1024) * 1024;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace pelmora::testing
