// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

namespace pelmora {

// The page the author link opens: Pelmora's own about page, installed with the program and
// found relative to the program's folder (share/doc/pelmora/about.html beside bin/ once
// installed; a build puts a copy at the same place relative to the built program). The address
// is given whether or not the file is there. Needs the application object.
[[nodiscard]] QUrl AboutPageUrl();

} // namespace pelmora
