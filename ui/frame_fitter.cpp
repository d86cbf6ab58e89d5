// SPDX-License-Identifier: MIT
#include "ui/frame_fitter.h"

#include <xcb/xproto.h>

#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace pelmora {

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
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    fit(QMargins());
}

FrameFitter::~FrameFitter()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FrameFitter::fit(const QMargins& frame)
{
    if (m_fitted == frame)
        return;
    m_fitted = frame;
    const QSize client = ClientSizeWithin(m_outer, frame, m_minimumClient);
    // A new size keeps the client area's top-left corner, and with it the frame's.
    m_window->setFixedSize(client);
    if (m_placed)
        return;
    // The frame's position, not the client area's: a window manager that frames the window
    // once it is shown moves the client area into its frame, which is how the frame becomes
    // known here.
    m_window->move(centred(client.grownBy(frame)));
    m_placed = !frame.isNull();
}

bool FrameFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Move))
        fitToWindowManager();
    return QObject::eventFilter(watched, event);
}

bool FrameFitter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
    // Fitted once Qt has taken the notice in, which is after this filter.
    if (m_window->internalWinId() && notice->window == m_window->internalWinId())
        QMetaObject::invokeMethod(this, &FrameFitter::fitToWindowManager, Qt::QueuedConnection);
    return false;
}

void FrameFitter::fitToWindowManager()
{
    if (const QWindow* handle = m_window->windowHandle(); handle && m_window->isVisible())
        fit(handle->frameMargins());
}

QPoint FrameFitter::centred(const QSize& outer) const
{
    const QRect screenArea = m_window->screen()->geometry();
    return screenArea.topLeft() +
        QPoint((screenArea.width() - outer.width()) / 2,
               (screenArea.height() - outer.height()) / 2);
}

} // namespace pelmora
