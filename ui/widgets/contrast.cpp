// SPDX-License-Identifier: MIT
#include "ui/widgets/contrast.h"

#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

double linear(int component)
{
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    // The added 0.05 keeps black from dividing by zero: white against black is 1.05 / 0.05 = 21.
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

QColor WithContrast(const QColor& colour, const QColor& face, double ratio)
{
    if (ContrastRatio(colour, face) >= ratio)
        return colour;
    const QColor rgb = colour.toRgb();
    const auto scaled = [&](double factor) {
        return QColor(qRound(rgb.red() * factor), qRound(rgb.green() * factor),
                      qRound(rgb.blue() * factor));
    };
    // The contrast grows as the factor falls; the lightest factor that is enough.
    double enough = 0;
    double tooLight = 1;
    // Twenty halvings bring the factor within 2^-20 of the boundary. Enough starts at 0, which is
    // black, so black is returned when no factor reaches the ratio.
    for (int step = 0; step < 20; ++step) {
        const double middle = (enough + tooLight) / 2;
        if (ContrastRatio(scaled(middle), face) >= ratio)
            enough = middle;
        else
            tooLight = middle;
    }
    return scaled(enough);
}

} // namespace pelmora
