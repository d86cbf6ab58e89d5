// SPDX-License-Identifier: MIT
#include "ui/frame_fitter.h"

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
    fit(QMargins());
}

void FrameFitter::fit(const QMargins& frame)
{
    if (m_fitted == frame)
        return;
    m_fitted = frame;
    const QSize client = ClientSizeWithin(m_outer, frame, m_minimumClient);
    m_window->setFixedSize(client);
    if (m_placed)
        return;
    // The client area's own position, so that no window manager's idea of the frame is
    // taken twice.
    const QPoint frameTopLeft = centred(client.grownBy(frame));
    m_window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), client));
    m_placed = !frame.isNull();
}

bool FrameFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
        if (const QWindow* handle = m_window->windowHandle(); handle && m_window->isVisible())
            fit(handle->frameMargins());
    }
    return QObject::eventFilter(watched, event);
}

QPoint FrameFitter::centred(const QSize& outer) const
{
    const QRect screenArea = m_window->screen()->geometry();
    return screenArea.topLeft() +
        QPoint((screenArea.width() - outer.width()) / 2,
               (screenArea.height() - outer.height()) / 2);
}

} // namespace pelmora
