// SPDX-License-Identifier: MIT
#include "ui/widgets/sunken_edge.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>

#include "ui/widgets/contrast.h"

namespace pelmora {

void SunkenEdge::addTo(QFrame* box)
{
    // A frame of the edge's width, so that the viewport and the scroll bar lie inside it.
    box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    new SunkenEdge(box);
}

void SunkenEdge::addTo(QLineEdit* box)
{
    new SunkenEdge(box);
}

SunkenEdge::SunkenEdge(QWidget* box)
    : QFocusFrame(box)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box->rect());
    raise();
    box->installEventFilter(this);
    for (QObject* sibling : box->children()) {
        if (sibling != this && sibling->isWidgetType())
            sibling->installEventFilter(this);
    }
}

bool SunkenEdge::event(QEvent* event)
{
    // Past QFocusFrame, which would hide the edge at a change of style and move it about for
    // a widget it follows.
    return QWidget::event(event);
}

bool SunkenEdge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child != this && child->isWidgetType())
                child->installEventFilter(this);
            raise();
        }
    } else if (event->type() == QEvent::ZOrderChange) {
        // A scroll area raises its scroll bars whenever it lays them out again.
        raise();
    }
    return QObject::eventFilter(watched, event);
}

void SunkenEdge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn in device pixels: the widget's rectangle rounded to whole pixels, and rings of
    // whole pixels, as close to one layout pixel each as the scale allows.
    const QTransform toDevice = painter.deviceTransform();
    const QRect area = toDevice.mapRect(QRectF(rect())).toRect();
    const int ring = std::max(1, qRound(toDevice.m11() * kWidth / 2));
    painter.setWorldTransform(toDevice.inverted());

    const QPalette& colours = palette();
    const auto drawRing = [&](const QRect& outline, const QColor& topLeft,
                              const QColor& bottomRight) {
        painter.fillRect(outline.left(), outline.top(), outline.width(), ring, topLeft);
        painter.fillRect(outline.left(), outline.top(), ring, outline.height(), topLeft);
        painter.fillRect(outline.left() + ring, outline.bottom() + 1 - ring, outline.width() - ring,
                         ring, bottomRight);
        painter.fillRect(outline.right() + 1 - ring, outline.top() + ring, ring,
                         outline.height() - ring, bottomRight);
    };
    // The outer ring's dark sides are where the box's boundary shows against the face: they
    // get the contrast that boundaries of controls need, whatever the style's shade.
    const QColor outerDark = WithContrast(colours.color(QPalette::Dark),
                                          colours.color(QPalette::Window), kBoundaryContrast);
    drawRing(area, outerDark, colours.color(QPalette::Light));
    drawRing(area.adjusted(ring, ring, -ring, -ring), colours.color(QPalette::Shadow),
             colours.color(QPalette::Midlight));
}

} // namespace pelmora
