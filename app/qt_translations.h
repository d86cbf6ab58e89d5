// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace pelmora {

// Qt's own texts in the window (the edit boxes' context menus, the "OK" of the error box) in
// Simplified Chinese, as the rest of the window is, whatever the user's locale: installs Qt's
// Simplified Chinese translation of its base module from `directory`, by default where Qt's
// translations are installed (Debian's qt6-translations-l10n). Call it once the application
// object exists and before any window is made.
//
// Returns false, says nothing, and leaves the English texts when the file is missing or
// cannot be read.
bool LoadQtTranslations();
bool LoadQtTranslations(const QString& directory);

} // namespace pelmora
