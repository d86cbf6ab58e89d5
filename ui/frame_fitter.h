// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>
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
// Every fit gives the client area ClientSizeWithin the outer size. Until the first fit to a
// known (non-empty) frame, each fit centres the window with the frame it is given; from then
// on fits only size the client area, and the frame's top-left corner stays wherever the user
// or the window manager has put it. A fit to the frame last fitted changes nothing. Positions
// are the frame's, as QWidget::pos and move have them.
class FrameFitter : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    FrameFitter(QWidget* window, const QSize& outer, const QSize& minimumClient);
    ~FrameFitter() override;

    void fit(const QMargins& frame);

protected:
    // Fits again when the window is shown and when it moves, which is when a window manager
    // is heard from.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // On X11 a window manager that redraws its frame, for a new theme or title font, need not
    // move the window at all; it only changes the window's frame extents property. Qt notes
    // the change but tells no widget, so the property notices are watched here.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void fitToWindowManager();
    QPoint centred(const QSize& outer) const;

    QWidget* const m_window;
    const QSize m_outer;
    const QSize m_minimumClient;
    std::optional<QMargins> m_fitted;
    bool m_placed = false;
};

} // namespace pelmora
