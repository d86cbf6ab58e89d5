// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace pelmora {

// The client size inside a fixed outer size once the frame has taken its share, grown where
// the frame leaves less than the controls need: the outer size then grows by just that much.
QSize ClientSizeWithin(const QSize& outer, const QMargins& frame, const QSize& minimumClient);

// Keeps a fixed-size top-level window fitted to the frame its window manager draws around it.
// The frame is known only some time after the window is shown, and it changes whenever the
// desktop's theme or title font changes.
//
// Every fit gives the client area ClientSizeWithin the outer size. The first fit to a known
// (non-empty) frame centres the whole frame on the screen; until then the client area itself is
// centred, which is where it stays when no window manager draws a frame. Later fits leave the
// window where the user or the window manager put it. A fit to the frame last fitted changes
// nothing.
class FrameFitter : public QObject
{
    Q_OBJECT

public:
    FrameFitter(QWidget* window, const QSize& outer, const QSize& minimumClient);

    void fit(const QMargins& frame);

protected:
    // Fits again when the window is shown and when it moves, which is when a window manager
    // is heard from.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint centred(const QSize& outer) const;

    QWidget* const m_window;
    const QSize m_outer;
    const QSize m_minimumClient;
    std::optional<QMargins> m_fitted;
    bool m_placed = false;
};

} // namespace pelmora
