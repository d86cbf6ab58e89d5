// SPDX-License-Identifier: MIT
// Stands in for the program started to show a fatal error's box: writes what it was asked to
// show to standard error as hex, "BOX[...]", and ends with 0 as after the box was closed.

#include <cstdio>
#include <string_view>

#include "app/fatal_error_box_process.h"

int main(int argc, char* argv[])
{
    const std::optional<std::string_view> text = pelmora::RequestedFatalErrorBox(argc, argv);
    if (!text)
        return 2;
    std::fputs("BOX[", stderr);
    for (std::size_t i = 0; i < text->size(); ++i)
        std::fprintf(stderr, i == 0 ? "%02X" : " %02X", static_cast<unsigned char>((*text)[i]));
    std::fputs("]", stderr);
    return 0;
}
