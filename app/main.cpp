// SPDX-License-Identifier: MIT
#include "app/lifecycle.h"

// Passes control to the start routine, whose return value becomes the process's exit code.
int main(int argc, char* argv[])
{
    return pelmora::StartRoutine(argc, argv);
}
