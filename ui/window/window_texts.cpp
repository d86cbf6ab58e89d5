// SPDX-License-Identifier: MIT
#include "ui/window/window_texts.h"

#include <cstdint>
#include <cstring>

#include <QLineEdit>

#include "ui/boundary/control_text.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"
#include "ui/window/separator_editor.h"

namespace pelmora {
namespace {

void appendText(std::string& bytes, const GbkText& text)
{
    // The length comes first as eight bytes, copied from the integer in the machine's byte order;
    // a 3-byte text adds 11 bytes.
    const std::uint64_t size = text.bytes().size();
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes.append(text.bytes());
}

std::optional<GbkText> takeText(std::string_view& bytes)
{
    std::uint64_t size = 0;
    if (bytes.size() < sizeof size)
        return std::nullopt;
    std::memcpy(&size, bytes.data(), sizeof size);
    bytes.remove_prefix(sizeof size);
    // A length beyond the bytes left fails, however large; only after both checks does the view
    // move past the length and the text.
    if (size > bytes.size())
        return std::nullopt;
    GbkText text(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return text;
}

} // namespace

WindowTexts ReadWindowTexts(const MainWindow& window)
{
    // While the editor is shown, its text counts as the separator, since closing it would store
    // that text.
    return {GetText(window.编辑框1), GetText(window.编辑框2),
            window.编辑框3->isVisible() ? GetText(window.编辑框3) : Separator};
}

void RestoreWindowTexts(MainWindow& window, const WindowTexts& texts)
{
    SetText(window.编辑框1, texts.input);
    SetText(window.编辑框2, texts.output);
    SetText(window.编辑框3, texts.separator);
    // Closing makes the text just put into 编辑框3 the separator and sets 标签2's caption, even when
    // the editor was not open.
    CloseSeparatorEditor(window.编辑框3, window.标签2);
}

std::string SerializeWindowTexts(const WindowTexts& texts)
{
    std::string bytes;
    for (const GbkText* text : {&texts.input, &texts.output, &texts.separator})
        appendText(bytes, *text);
    return bytes;
}

std::optional<WindowTexts> ParseWindowTexts(std::string_view bytes)
{
    auto input = takeText(bytes);
    auto output = takeText(bytes);
    auto separator = takeText(bytes);
    // Any missing text, or bytes left over after the third, rejects the whole input.
    if (!input || !output || !separator || !bytes.empty())
        return std::nullopt;
    return WindowTexts {std::move(*input), std::move(*output), std::move(*separator)};
}

} // namespace pelmora
