// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QObject>
#include <QPalette>

class QWidget;

namespace pelmora {

// The window's layout is fixed in pixels and its captions have fixed colours; the desktop
// chooses the face colour and the font. DesktopLook fits the one to the other and keeps the
// window fitted when the desktop changes its colours or its font while the program runs.

// The pixel size of the font the layout was made for: 9 points at 96 dots per inch. Every
// caption fits its box at this size.
inline constexpr int kLayoutFontPixelSize = 12;

// The face that takes the place of a desktop face too dark for the captions' colours: the
// light face of Qt's own palette, which is what the window shows on a default light desktop.
inline constexpr QColor kLightFace {239, 239, 239};

// Whether black, blue (0, 0, 255) and the link's visited colour (128, 0, 0) all reach 4.5:1
// against this face. A face that is too dark fails with black, a mid grey with blue.
[[nodiscard]] bool CarriesTheCaptionColours(const QColor& face);

// The desktop's palette where its face carries the captions' colours in every colour group
// (active, inactive, disabled); otherwise the same palette with the window's face, the text
// drawn on it and the shades of its edges, in every group, those of Qt's own light palette:
// kLightFace, black text, light 255, midlight 202, mid 184, dark 159, shadow 118. The buttons,
// the boxes and the selection keep the desktop's colours either way.
[[nodiscard]] QPalette ReadablePalette(const QPalette& desktop);

// The desktop's font family and style at kLayoutFontPixelSize, whatever size the desktop
// chose. Scaling for a high-density screen still scales it with the rest of the window.
[[nodiscard]] QFont PinnedFont(const QFont& desktop);

// Gives a window ReadablePalette and PinnedFont of the application's palette and font, now
// and whenever the application's palette or font changes. Owned by the window it fits.
class DesktopLook : public QObject
{
    Q_OBJECT

public:
    explicit DesktopLook(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPalette();
    void fitFont();

    QWidget* const m_window;
};

} // namespace pelmora
