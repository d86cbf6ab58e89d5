#pragma once

#include <QStringView>

namespace pelmora {

// Who made Pelmora and where to read about them: the credit line at the bottom of the window
// and the page that its author link opens.
inline constexpr QStringView kCreditLine = u"作者：Pelmora 开发组";
inline constexpr QStringView kAuthorAddress = u"https://pelmora.example/";

} // namespace pelmora
