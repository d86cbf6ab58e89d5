// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

namespace pelmora {

// Who made Pelmora: the credit line at the bottom of the window. The page that the author link
// beside it opens says the same (ui/about_page.h).
inline constexpr QStringView kCreditLine = u"作者：Pelmora 开发组";

} // namespace pelmora
