// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

namespace pelmora {

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (the same luminance) to 21 (black on white); the order of the two does not matter.
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);

// `colour`, where it reaches `ratio` against `face` already; otherwise the lightest colour of the
// same hue, between it and black, that does. Black where even black does not.
[[nodiscard]] QColor WithContrast(const QColor& colour, const QColor& face, double ratio);

} // namespace pelmora
