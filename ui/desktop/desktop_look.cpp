// SPDX-License-Identifier: MIT
#include "ui/desktop/desktop_look.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "ui/widgets/contrast.h"

namespace pelmora {
namespace {

constexpr double kMinimumContrast = 4.5;

// What the captions are drawn in while the pointer is elsewhere: the labels' black, the credit
// line's and the link's blue, the visited link's dark red.
constexpr QColor kRestingCaptionColours[] = {{0, 0, 0}, {0, 0, 255}, {128, 0, 0}};

// The colour roles of the window's face and of what is drawn on it: the labels and the shades
// of the boxes' edges. The buttons keep the desktop's colours: styles such as a dark Adwaita
// paint their own dark button faces whatever the palette says, and the desktop's button text
// is made for those.
constexpr QPalette::ColorRole kFaceRoles[] = {
    QPalette::Window, QPalette::WindowText, QPalette::Light, QPalette::Midlight,
    QPalette::Mid,    QPalette::Dark,       QPalette::Shadow};

// The face, its text and the shades of its edges in Qt's own light palette, which a default
// light desktop shows: a fallback face made by QPalette(kLightFace) would draw the inner edges in
// black instead.
constexpr std::pair<QPalette::ColorRole, QColor> kLightShades[] = {
    {QPalette::Window, kLightFace},      {QPalette::WindowText, {0, 0, 0}},
    {QPalette::Light, {255, 255, 255}},  {QPalette::Midlight, {202, 202, 202}},
    {QPalette::Mid, {184, 184, 184}},    {QPalette::Dark, {159, 159, 159}},
    {QPalette::Shadow, {118, 118, 118}},
};

} // namespace

bool CarriesTheCaptionColours(const QColor& face)
{
    return std::all_of(
        std::begin(kRestingCaptionColours), std::end(kRestingCaptionColours),
        [&](const QColor& ink) { return ContrastRatio(face, ink) >= kMinimumContrast; });
}

QPalette ReadablePalette(const QPalette& desktop)
{
    bool readable = true;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        readable = readable && CarriesTheCaptionColours(desktop.color(group, QPalette::Window));
    if (readable)
        return desktop;
    QPalette palette = desktop;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [role, colour] : kLightShades)
            palette.setColor(group, role, colour);
    }
    return palette;
}

QFont PinnedFont(const QFont& desktop)
{
    QFont font = desktop;
    font.setPixelSize(kLayoutFontPixelSize);
    return font;
}

DesktopLook::DesktopLook(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    fitPalette();
    fitFont();
    window->installEventFilter(this);
}

bool DesktopLook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::ApplicationPaletteChange)
            fitPalette();
        else if (event->type() == QEvent::ApplicationFontChange)
            fitFont();
    }
    return QObject::eventFilter(watched, event);
}

void DesktopLook::fitPalette()
{
    const QPalette desktop = QApplication::palette(m_window);
    const QPalette readable = ReadablePalette(desktop);
    // Only the roles that differ are set, so that the window follows the desktop's palette
    // in everything else, as any other window does.
    QPalette changed;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : kFaceRoles) {
            if (readable.color(group, role) != desktop.color(group, role))
                changed.setColor(group, role, readable.color(group, role));
        }
    }
    m_window->setPalette(changed);
}

void DesktopLook::fitFont()
{
    m_window->setFont(PinnedFont(QApplication::font(m_window)));
}

} // namespace pelmora
