// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

class QWidget;

namespace pelmora {

// The client size inside a fixed outer size once the frame has taken its share, grown where
// the frame leaves less than the controls need: the outer size then grows by just that much.
[[nodiscard]] QSize ClientSizeWithin(const QSize& outer, const QMargins& frame,
                                     const QSize& minimumClient);

// Keeps a fixed-size top-level window fitted to the frame its window manager draws around it.
// The frame is known only some time after the window is shown, and it changes whenever the
// desktop's theme or title font changes.
//
// Every fit to a new frame gives the client area ClientSizeWithin the outer size and places it
// so that the frame's top-left corner is where it belongs: centred on the screen until the first
// known (non-empty) frame, and from then on where it was before the frame changed. A window
// manager that redraws its frame may keep the client area in place and so move the frame's
// corner by what the title bar gained or lost; the fit puts the corner back. Within an unchanged
// frame a new position is the user's (or the window manager's) move, and the corner follows it.
//
// Positions are on the screen, in the window's device-independent pixels. On X11 the frame and
// the client area are read from the X server itself, since Qt's own figures for them can lag
// behind the window manager's; elsewhere they are Qt's. On X11 a window manager that ends
// without a successor leaves no frame, whatever frame extents it left on the window; one that
// takes over from another brings its own frame, which the window is fitted to at once.
//
// A Wayland compositor maximises, fullscreens or tiles a window whatever size limits the window
// gave it, and ends the connection when a maximised window keeps a size other than the one it
// was given; a client cannot refuse. There the window has no upper size limit: it takes the
// size, asks at once to be normal again, and returns to its own size once the compositor's
// normal state arrives, whatever size comes with it, and after any other change of size that was
// not its own. A compositor that ends the connection all the same, as weston does after a burst
// of its keys, is met by the start routine (app/compositor_restart.h).
class FrameFitter : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Centres the window at the outer size, as if it had no frame, until a frame is known.
    FrameFitter(QWidget* window, const QSize& outer, const QSize& minimumClient);
    ~FrameFitter() override;

    // The window manager shows the window's client area at `client` inside `frame`. A frame
    // other than the last one places the window anew. Within the same frame, while a placement
    // is awaited, any other client area is a step on the window manager's way there, not a move
    // by the user; the wait ends when the window manager shows the placement, at
    // placementAnswered, or at once where the window manager already showed it.
    void fit(const QRect& client, const QMargins& frame);

    // The window manager has dealt with the last placement asked for, wherever it has put the
    // window: the client area it shows from now on is its decision, or the user's.
    void placementAnswered();

    // The window manager has given the window up to the root, its client area's top-left corner
    // at `client`. A window manager that gives a window up keeps the client area where it is on
    // the screen, as the static gravity in the window's size hints asks; so the corner of the
    // frame last fitted to was at `client` less that frame, and the next fit places the window
    // anew from there. That holds however late the fitter hears of it: by then the window
    // manager's last moves in its frame and its answer to a placement may be gone unheard.
    void frameLeft(const QPoint& client);

protected:
    // Fits again when the window is shown and when it moves, which is when a window manager is
    // heard from.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // On X11 a window manager that redraws its frame, for a new theme or title font, need not
    // move the window at all; it only changes the window's frame extents property, which Qt
    // tells no widget of. And a window manager that puts the window where Qt already believes
    // it to be causes no move event. Both are watched here, as the X server reports them, and
    // so are the window's moves between the root and a frame, and the end of the window
    // manager.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Runs `step` once after the events at hand, however often it is asked for meanwhile;
    // `scheduled` says whether a run is waiting.
    void scheduleOnce(bool& scheduled, void (FrameFitter::*step)());
    void fitToWindowManager();
    void returnToSize();
    void place(const QRect& client);
    void askXServer(const QRect& client);
    // A window manager can leave a request unread in its own queue until some other event wakes
    // it (openbox does, right after it has taken over from another): a placement it has neither
    // answered nor shown is asked for again, a few times, at growing intervals. Only while the
    // client area is still where it was when the placement was asked for, though: one that has
    // moved since shows that the window manager has read the request, and asking again would
    // undo its decision or the user's move. Its answer may never be heard: Qt drops a configure
    // notice that a later one follows, and a slow program can find them queued together.
    void askAgain();
    // Listens for the end of the window manager whose selection `manager` holds.
    void watchManager(std::uint32_t manager);
    QPoint centred(const QSize& outer) const;

    QWidget* const m_window;
    const QSize m_outer;
    const QSize m_minimumClient;
    // The X11 atom of the frame extents property, 0 on other platforms.
    std::uint32_t m_frameExtentsAtom = 0;
    // X11: the atom of the window manager's selection once known, and the window that holds it
    // while its end is listened for.
    std::uint32_t m_managerSelection = 0;
    std::uint32_t m_watchedManager = 0;
    // X11: the window's parent as last known, the root or a frame: from the last reading of the
    // frame, or the root where the window has been given up to it since; and the root.
    std::uint32_t m_parent = 0;
    std::uint32_t m_root = 0;
    // X11: the number of the first request of the last reading of the frame from the X server.
    std::optional<std::uint16_t> m_readSequence;
    // X11: when a placement still unanswered is asked for again; the wait doubles each time,
    // and the last one is asked for after the longest wait.
    static constexpr std::chrono::milliseconds kFirstReaskDelay {100};
    static constexpr std::chrono::milliseconds kLastReaskDelay {1600};
    QTimer m_reask;
    std::chrono::milliseconds m_reaskDelay = kFirstReaskDelay;
    // The sequence number of the last placement asked of the X server, until the window manager
    // answers it.
    std::optional<std::uint16_t> m_awaitedAnswer;
    bool m_fitScheduled = false;
    // Wayland: the compositor may size the window, see the class comment.
    bool m_takesCompositorSizes = false;
    bool m_returnScheduled = false;
    // Asked to leave a maximised or fullscreen state, until the compositor has answered.
    bool m_leavingCompositorSize = false;
    // The client size last placed.
    std::optional<QSize> m_size;
    // The frame last fitted to.
    std::optional<QMargins> m_frame;
    // Where the frame's top-left corner stays, once the window has been placed in a known frame.
    std::optional<QPoint> m_corner;
    // The client area asked for, until the window manager shows it there.
    std::optional<QRect> m_requested;
    // Where the window manager showed the client area when the last placement was asked for.
    std::optional<QPoint> m_placedFrom;
};

} // namespace pelmora
