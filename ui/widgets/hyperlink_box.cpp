// SPDX-License-Identifier: MIT
#include "ui/widgets/hyperlink_box.h"

#include <QAccessible>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace pelmora {
namespace {

// The tip of the index finger in the image that tools/make_images.py draws.
constexpr int kHotSpotX = 5;
constexpr int kHotSpotY = 0;

QCursor handCursor()
{
    // The hot spot is in the image's pixels, counted from its top-left corner.
    return QCursor(QPixmap(QStringLiteral(":/pelmora/cursors/hand.png")), kHotSpotX, kHotSpotY);
}

} // namespace

HyperlinkBox::HyperlinkBox(const QString& caption, const QUrl& target, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_target(target)
{
    // The paint event fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setCursor(handCursor());
}

// Only emits: the colour changes later, when the receiver reports back through setVisited.
void HyperlinkBox::press()
{
    emit pressed();
}

void HyperlinkBox::setVisited(bool visited)
{
    // An unchanged state neither repaints nor notifies assistive technology.
    if (visited == m_visited)
        return;
    m_visited = visited;
    update();
    // A screen reader that shows the link's visited state learns of the change as it happens.
    QAccessible::State changed;
    // The event names the state that changed, not its new value.
    changed.traversed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QColor HyperlinkBox::textColor() const
{
    // Hover wins over the visited state.
    if (m_hovered)
        return kHoverColor;
    return m_visited ? kVisitedColor : kNormalColor;
}

QSize HyperlinkBox::sizeHint() const
{
    // Exactly the caption's advance and line height, with no margins.
    return {fontMetrics().horizontalAdvance(m_caption), fontMetrics().height()};
}

void HyperlinkBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void HyperlinkBox::mousePressEvent(QMouseEvent* event)
{
    // Other buttons get the base class's handling.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press itself opens, not the release; the event stays accepted.
    press();
}

void HyperlinkBox::enterEvent(QEnterEvent*)
{
    // Repaints in the hover colour.
    m_hovered = true;
    update();
}

void HyperlinkBox::leaveEvent(QEvent*)
{
    // Repaints in the visited or normal colour.
    m_hovered = false;
    update();
}

} // namespace pelmora
