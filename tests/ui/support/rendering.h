// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace pelmora::testing {

// The pixel of `image` farthest from `background`: where a glyph covers a whole pixel, the
// colour it was drawn in.
QColor StrongestInk(const QImage& image, const QColor& background);

// Whether each channel of `actual` is within `tolerance` of `expected`. Glyph edges are
// blended with the background, so a drawn colour is matched with some slack.
bool IsNear(const QColor& actual, const QColor& expected, int tolerance = 60);

// Whether any pixel of `image` has exactly this colour.
bool HasPixel(const QImage& image, const QColor& colour);

// The smallest rectangle that holds every pixel other than `background`; null when there is
// none.
QRect InkBounds(const QImage& image, const QColor& background);

} // namespace pelmora::testing
