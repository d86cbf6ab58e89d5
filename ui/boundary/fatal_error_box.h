// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

class QMessageBox;

namespace pelmora {

// The message box of a fatal run-time error: no owner window, the caption "错误", the error
// icon and an OK button, showing the GBK box text that the core built. Line breaks show as
// line breaks: the text's CR LF pairs become the toolkit's LF.
[[nodiscard]] std::unique_ptr<QMessageBox> CreateFatalErrorBox(std::string_view gbkBoxText);

// Shows that box until it is closed, with an event loop of its own. It converts the text and
// runs the toolkit, so it belongs to a process that only shows the box: the process whose
// error it is may have failed inside a library that holds a lock this would wait on, or with
// a window whose own timers and layouts would run out of memory again under the box.
void ShowFatalErrorBox(std::string_view gbkBoxText);

} // namespace pelmora
