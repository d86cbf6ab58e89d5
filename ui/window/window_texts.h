// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace pelmora {

class MainWindow;

// What the user has put into the window: both boxes and the separator. While the separator
// editor is open its text is the separator, as it would become at the next click anywhere.
struct WindowTexts
{
    GbkText input;
    GbkText output;
    GbkText separator;
};

[[nodiscard]] WindowTexts ReadWindowTexts(const MainWindow& window);

// Fills the boxes, and sets the separator with the label naming it, as after an edit.
void RestoreWindowTexts(MainWindow& window, const WindowTexts& texts);

// The texts as bytes and back: each text's length in eight bytes, then its bytes. Any other
// bytes give nothing.
[[nodiscard]] std::string SerializeWindowTexts(const WindowTexts& texts);
[[nodiscard]] std::optional<WindowTexts> ParseWindowTexts(std::string_view bytes);

} // namespace pelmora
