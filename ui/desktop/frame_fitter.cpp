// SPDX-License-Identifier: MIT
#include "ui/desktop/frame_fitter.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace pelmora {
namespace {

// The states in which a Wayland compositor gives the window a size of its own.
constexpr Qt::WindowStates kCompositorSized = Qt::WindowMaximized | Qt::WindowFullScreen;

template<class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template<class Reply>
ReplyPointer<Reply> own(Reply* reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name)
{
    const auto atom = own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, false, std::uint16_t(name.size()), name.constData()), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The selection that the window manager of the window's screen owns while it runs (ICCCM's
// WM_S<screen number>); none if the X server cannot say.
xcb_atom_t managerSelection(xcb_connection_t* connection, xcb_window_t window)
{
    const auto geometry =
        own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return XCB_ATOM_NONE;
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem;
         xcb_screen_next(&roots), ++screen) {
        if (roots.data->root == geometry->root)
            return internAtom(connection, "WM_S" + QByteArray::number(screen));
    }
    return XCB_ATOM_NONE;
}

// The client area and the frame as the X server has them now, in its own pixels, and the
// window that holds the window manager's selection. No frame where no window manager runs,
// whatever frame extents the last one left on the window: where nothing holds the selection and
// the window is the root's own child (some window managers hold no selection, but all of those
// that draw a frame make the window its child). The frame unknown where the window manager
// gives none.
struct ServerFrame
{
    QRect client;
    std::optional<QMargins> frame;
    xcb_window_t manager = XCB_WINDOW_NONE;
    // The root, or the frame a window manager has taken the window into.
    xcb_window_t parent = XCB_WINDOW_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
    // The number of the first request of the reading: the X server's events stamped with it or
    // later came after it.
    std::uint16_t sequence = 0;
};

std::optional<ServerFrame> readServerFrame(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t frameExtents, xcb_atom_t managerSelection)
{
    const auto geometryCookie = xcb_get_geometry(connection, window);
    const auto geometry = own(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!geometry)
        return std::nullopt;
    // Asked for together, so that the position, the frame and the manager come from the same
    // moment.
    const auto positionCookie = xcb_translate_coordinates(connection, window, geometry->root, 0, 0);
    const auto extentsCookie =
        xcb_get_property(connection, false, window, frameExtents, XCB_ATOM_CARDINAL, 0, 4);
    const auto treeCookie = xcb_query_tree(connection, window);
    std::optional<xcb_get_selection_owner_cookie_t> ownerCookie;
    if (managerSelection != XCB_ATOM_NONE)
        ownerCookie = xcb_get_selection_owner(connection, managerSelection);
    const auto position = own(xcb_translate_coordinates_reply(connection, positionCookie, nullptr));
    const auto extents = own(xcb_get_property_reply(connection, extentsCookie, nullptr));
    const auto tree = own(xcb_query_tree_reply(connection, treeCookie, nullptr));
    ReplyPointer<xcb_get_selection_owner_reply_t> owner(nullptr, &std::free);
    if (ownerCookie)
        owner = own(xcb_get_selection_owner_reply(connection, *ownerCookie, nullptr));
    if (!position)
        return std::nullopt;
    ServerFrame server {{position->dst_x, position->dst_y, geometry->width, geometry->height}, {}};
    server.root = geometry->root;
    server.sequence = std::uint16_t(geometryCookie.sequence);
    if (owner)
        server.manager = owner->owner;
    if (tree)
        server.parent = tree->parent;
    if (owner && server.manager == XCB_WINDOW_NONE && tree && tree->parent == tree->root) {
        server.frame = QMargins();
        return server;
    }
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        // Left, right, top, bottom.
        const auto* sides =
            static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        server.frame = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    return server;
}

// Qt's device-independent pixels and the X server's: Qt keeps each screen's origin where it is
// and scales the rest.
class PixelScale
{
public:
    explicit PixelScale(const QWindow& window)
        : m_factor(window.devicePixelRatio())
        , m_origin(window.screen()->geometry().topLeft())
    { }

    QRect fromNative(const QRect& area) const
    {
        return {(area.topLeft() - m_origin) / m_factor + m_origin, area.size() / m_factor};
    }
    QMargins fromNative(const QMargins& frame) const { return frame / m_factor; }
    QRect toNative(const QRect& area) const
    {
        return {(area.topLeft() - m_origin) * m_factor + m_origin, area.size() * m_factor};
    }

private:
    qreal m_factor;
    QPoint m_origin;
};

} // namespace

QSize ClientSizeWithin(const QSize& outer, const QMargins& frame, const QSize& minimumClient)
{
    return outer.shrunkBy(frame).expandedTo(minimumClient);
}

FrameFitter::FrameFitter(QWidget* window, const QSize& outer, const QSize& minimumClient)
    : QObject(window)
    , m_window(window)
    , m_outer(outer)
    , m_minimumClient(minimumClient)
{
    if (xcb_connection_t* connection = x11Connection())
        m_frameExtentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
    m_reask.setSingleShot(true);
    connect(&m_reask, &QTimer::timeout, this, &FrameFitter::askAgain);
    m_takesCompositorSizes = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    fit(window->geometry(), QMargins());
}

FrameFitter::~FrameFitter()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FrameFitter::fit(const QRect& client, const QMargins& frame)
{
    if (frame == m_frame) {
        if (m_requested && client != *m_requested)
            return;
        m_requested.reset();
        if (m_corner)
            m_corner = client.topLeft() - QPoint(frame.left(), frame.top());
        return;
    }
    m_frame = frame;
    const QSize size = ClientSizeWithin(m_outer, frame, m_minimumClient);
    const QPoint corner = m_corner.value_or(centred(size.grownBy(frame)));
    if (!frame.isNull())
        m_corner = corner;
    const QRect placement(corner + QPoint(frame.left(), frame.top()), size);
    // Nothing to wait for where the window manager already shows the client area there.
    if (placement == client)
        m_requested.reset();
    else
        m_requested = placement;
    m_placedFrom = client.topLeft();
    place(placement);
}

void FrameFitter::placementAnswered()
{
    m_requested.reset();
}

void FrameFitter::frameLeft(const QPoint& client)
{
    // Before the first known frame there is no corner to keep: that frame centres the window.
    if (!m_corner)
        return;
    if (m_frame)
        m_corner = client - QPoint(m_frame->left(), m_frame->top());
    m_frame.reset();
}

bool FrameFitter::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own request to be normal changes its state at once, and the widget hears
    // of no later state that is the same; the compositor's states reach the platform window. A
    // normal one is the answer, whatever size comes with it: the window returns to its own size
    // even where the compositor leaves the size to it (0 x 0) or gives it another.
    if (watched == m_window->windowHandle() && event->type() == QEvent::WindowStateChange &&
        event->spontaneous() && !(m_window->windowHandle()->windowStates() & kCompositorSized)) {
        m_leavingCompositorSize = false;
        scheduleOnce(m_returnScheduled, &FrameFitter::returnToSize);
    }
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            if (m_takesCompositorSizes && m_window->windowHandle())
                m_window->windowHandle()->installEventFilter(this);
            [[fallthrough]];
        case QEvent::Move:
            scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
            break;
        case QEvent::WindowStateChange:
        case QEvent::Resize:
            if (m_takesCompositorSizes)
                scheduleOnce(m_returnScheduled, &FrameFitter::returnToSize);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FrameFitter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_frameExtentsAtom || eventType != "xcb_generic_event_t" || !m_window->internalWinId())
        return false;
    const auto window = xcb_window_t(m_window->internalWinId());
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
        if (static_cast<const xcb_configure_notify_event_t*>(message)->window != window)
            break;
        // A window manager answers a placement asked of it with a configure notice of its own (a
        // sent event), also where it puts the window elsewhere; one stamped after the request
        // (sequence numbers count modulo 2^16) is that answer or later. The X server's own
        // notices are none: they can come halfway, a client area resized in a frame not yet
        // moved.
        if ((event->response_type & 0x80) && m_awaitedAnswer &&
            std::int16_t(std::uint16_t(event->sequence - *m_awaitedAnswer)) >= 0) {
            m_awaitedAnswer.reset();
            placementAnswered();
        }
        scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
        if (notice->window == window && notice->atom == m_frameExtentsAtom)
            scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // Taken into a frame, or left to the root by a window manager that ends or gives way to
        // another; the frame extents need not change.
        const auto* notice = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (notice->window != window)
            break;
        // Where a window manager gave the window up tells where its frame was (see frameLeft),
        // also once the next one has taken the window on its way to its own place. News only
        // where the frame was last read before.
        if (notice->parent == m_root && m_parent != m_root && m_readSequence &&
            std::int16_t(std::uint16_t(event->sequence - *m_readSequence)) >= 0) {
            const QRect native(notice->x, notice->y, 0, 0);
            frameLeft(PixelScale(*m_window->windowHandle()).fromNative(native).topLeft());
            m_parent = m_root;
        }
        scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // The window manager has ended; the frame extents it set stay on the window.
        if (m_watchedManager != XCB_WINDOW_NONE &&
            static_cast<const xcb_destroy_notify_event_t*>(message)->window == m_watchedManager) {
            m_watchedManager = XCB_WINDOW_NONE;
            scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
        }
        break;
    default:
        break;
    }
    return false;
}

void FrameFitter::scheduleOnce(bool& scheduled, void (FrameFitter::*step)())
{
    // After the event at hand, which Qt may not have taken in yet; one run reads everything that
    // happened meanwhile.
    if (scheduled)
        return;
    scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this, &scheduled, step] {
            scheduled = false;
            (this->*step)();
        },
        Qt::QueuedConnection);
}

void FrameFitter::fitToWindowManager()
{
    const QWindow* handle = m_window->windowHandle();
    if (!handle || !m_window->isVisible())
        return;
    if (m_frameExtentsAtom) {
        xcb_connection_t* connection = x11Connection();
        const auto window = xcb_window_t(m_window->internalWinId());
        if (m_managerSelection == XCB_ATOM_NONE)
            m_managerSelection = managerSelection(connection, window);
        const auto server =
            readServerFrame(connection, window, m_frameExtentsAtom, m_managerSelection);
        if (server) {
            watchManager(server->manager);
            m_root = server->root;
            m_readSequence = server->sequence;
            const PixelScale scale(*handle);
            const QRect client = scale.fromNative(server->client);
            // A window manager that takes over from another, or that ends, moves the window
            // between frames; its position on the way, in extents not yet its own, is no move of
            // the user's. The window is placed anew from the corner where the old frame was. On
            // the root the window is where the last window manager left it, which tells that
            // corner even where the fitter hears of it late: a slow program may read the server
            // only after the window manager has moved the window and gone, and Qt drops a
            // configure notice that a later one follows, the move's and the answer to a
            // placement too. In a new frame it may be anywhere on its way, and the corner stays.
            if (server->parent != m_parent) {
                if (server->parent == server->root)
                    frameLeft(client.topLeft());
                else if (m_corner)
                    m_frame.reset();
                m_parent = server->parent;
            }
            fit(client, server->frame ? scale.fromNative(*server->frame) : handle->frameMargins());
            return;
        }
    }
    fit(m_window->geometry(), handle->frameMargins());
}

void FrameFitter::returnToSize()
{
    const QWindow* handle = m_window->windowHandle();
    if (!handle || !m_window->isVisible() || !m_size)
        return;
    if (handle->windowStates() & kCompositorSized) {
        // Asked to be normal again. The compositor answers with the size the window had before;
        // until it has, the window must keep the size it was given.
        m_window->setWindowState(m_window->windowState() & ~kCompositorSized);
        m_leavingCompositorSize = true;
        return;
    }
    if (m_window->size() == *m_size) {
        m_leavingCompositorSize = false;
        return;
    }
    if (!m_leavingCompositorSize && !(handle->windowStates() & Qt::WindowMinimized))
        m_window->resize(*m_size);
}

void FrameFitter::place(const QRect& client)
{
    m_size = client.size();
    if (m_takesCompositorSizes) {
        // No upper limit: a compositor that maximises the window anyway ends the connection
        // unless the window takes the size it was given (see returnToSize).
        m_window->setMinimumSize(client.size());
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window->setGeometry(client);
        return;
    }
    // The size and the position in one request: a resize on its own would send the window
    // manager the position Qt last heard of, which may be out of date.
    m_window->setMinimumSize(m_window->minimumSize().boundedTo(client.size()));
    m_window->setMaximumSize(m_window->maximumSize().expandedTo(client.size()));
    m_window->setGeometry(client);
    m_window->setFixedSize(client.size());
    if (m_frameExtentsAtom && m_window->internalWinId()) {
        askXServer(client);
        m_reaskDelay = kFirstReaskDelay;
        m_reask.start(m_reaskDelay);
    }
}

void FrameFitter::askAgain()
{
    // Nothing to ask where the window manager has answered or shows the placement.
    if (!m_requested || !m_awaitedAnswer || !m_window->internalWinId())
        return;
    const auto server = readServerFrame(x11Connection(), xcb_window_t(m_window->internalWinId()),
                                        m_frameExtentsAtom, m_managerSelection);
    if (server && m_placedFrom &&
        PixelScale(*m_window->windowHandle()).fromNative(server->client).topLeft() !=
            *m_placedFrom) {
        m_awaitedAnswer.reset();
        placementAnswered();
        scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
        return;
    }
    askXServer(*m_requested);
    if (m_reaskDelay < kLastReaskDelay) {
        m_reaskDelay *= 2;
        m_reask.start(m_reaskDelay);
    }
}

void FrameFitter::watchManager(std::uint32_t manager)
{
    if (manager == m_watchedManager)
        return;
    m_watchedManager = manager;
    if (manager == XCB_WINDOW_NONE)
        return;
    // ICCCM's way to hear of a window manager's end: the window holding its selection is
    // destroyed with it. Checked at once, so that a manager that has ended meanwhile is noticed
    // here, and its window's absence is not reported as an error.
    xcb_connection_t* connection = x11Connection();
    const std::uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const auto error = own(xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, manager, XCB_CW_EVENT_MASK, events)));
    if (error) {
        m_watchedManager = XCB_WINDOW_NONE;
        scheduleOnce(m_fitScheduled, &FrameFitter::fitToWindowManager);
    }
}

void FrameFitter::askXServer(const QRect& client)
{
    xcb_connection_t* connection = x11Connection();
    const auto window = xcb_window_t(m_window->internalWinId());
    // Qt asks only where the geometry differs from what it last heard, and a window manager's
    // configure notices can report a position the window is no longer at; so the X server is
    // asked again, in its own pixels. Qt's size hints give the static gravity, under which the
    // position asked for is the client area's own.
    const QRect native = PixelScale(*m_window->windowHandle()).toNative(client);
    const std::uint32_t values[] = {std::uint32_t(native.x()), std::uint32_t(native.y()),
                                    std::uint32_t(native.width()), std::uint32_t(native.height())};
    m_awaitedAnswer =
        std::uint16_t(xcb_configure_window(connection, window,
                                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                               XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                           values)
                          .sequence);
    xcb_flush(connection);
}

QPoint FrameFitter::centred(const QSize& outer) const
{
    const QRect screenArea = m_window->screen()->geometry();
    return screenArea.topLeft() +
        QPoint((screenArea.width() - outer.width()) / 2,
               (screenArea.height() - outer.height()) / 2);
}

} // namespace pelmora
