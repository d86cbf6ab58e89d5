// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

} // namespace pelmora::testing
