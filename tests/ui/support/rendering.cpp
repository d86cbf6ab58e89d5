// SPDX-License-Identifier: MIT
#include "tests/ui/support/rendering.h"

#include <cstdlib>

namespace pelmora::testing {
namespace {

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
        std::abs(qBlue(a) - qBlue(b));
}

} // namespace

QColor StrongestInk(const QImage& image, const QColor& background)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QRgb strongest = background.rgb();
    int farthest = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = pixels.pixel(x, y);
            const int d = distance(pixel, background.rgb());
            if (d > farthest) {
                farthest = d;
                strongest = pixel;
            }
        }
    }
    return QColor(strongest);
}

bool IsNear(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance;
}

bool HasPixel(const QImage& image, const QColor& colour)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.pixel(x, y) == colour.rgb())
                return true;
        }
    }
    return false;
}

QRect InkBounds(const QImage& image, const QColor& background)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.pixel(x, y) != background.rgb())
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace pelmora::testing
