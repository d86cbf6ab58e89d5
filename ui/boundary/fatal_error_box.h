// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

class QMessageBox;

namespace pelmora {

// The message box of a fatal run-time error: no owner window, the caption "错误", the error
// icon and an OK button, showing the GBK box text that the core built. Line breaks show as
// line breaks: the text's CR LF pairs become the toolkit's LF.
std::unique_ptr<QMessageBox> CreateFatalErrorBox(std::string_view gbkBoxText);

// Shows that box until it is closed; the core then ends the process. Meanwhile no other window
// paints or lays itself out. Without the application object, or off the thread that runs the
// windows, writes the text to standard error instead.
void ShowFatalErrorBox(std::string_view gbkBoxText);

// Makes ShowFatalErrorBox the core's way of reporting a fatal run-time error.
void InstallFatalErrorBox();

} // namespace pelmora
