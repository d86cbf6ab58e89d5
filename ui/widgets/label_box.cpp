// SPDX-License-Identifier: MIT
#include "ui/widgets/label_box.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace pelmora {
namespace {

// The focus mark's line and the clear space beside it, in pixels.
constexpr int kFocusMarkWidth = 1;
constexpr int kFocusMarkClearance = 2;

} // namespace

LabelBox::LabelBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void LabelBox::setCaption(const QString& caption)
{
    const bool changed = caption != m_caption;
    m_caption = caption;
    update();
    // Assistive technology reads the caption as the label's name.
    if (changed && accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void LabelBox::click()
{
    if (isVisible())
        emit leftButtonReleased();
}

bool LabelBox::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&LabelBox::leftButtonReleased));
}

void LabelBox::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

QSize LabelBox::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_caption), fontMetrics().height())
        .grownBy(captionMargins());
}

QMargins LabelBox::captionMargins() const
{
    if (focusPolicy() == Qt::NoFocus || m_caption.isEmpty())
        return {};
    // A first glyph that reaches back before its origin keeps the same clear space.
    const qsizetype firstLength = m_caption.front().isHighSurrogate() ? 2 : 1;
    const int overhang = qMax(0, -fontMetrics().boundingRect(m_caption.left(firstLength)).left());
    const int side = kFocusMarkWidth + kFocusMarkClearance;
    return {side + overhang, 0, side, 0};
}

void LabelBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(m_textColor);
    // No Qt::TextShowMnemonic: the caption may be the user's separator, "&" included. The
    // caption is cut where the clear space beside the focus mark begins.
    painter.drawText(rect().marginsRemoved(captionMargins()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
    if (hasFocus()) {
        // Drawn here, not by the style: some styles draw no focus mark for a widget that is
        // not one of theirs, and a keyboard user must see where the focus is.
        painter.setPen(QPen(m_textColor, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LabelBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        event->accept();
        click();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void LabelBox::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void LabelBox::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void LabelBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that the label received because the press began on it, but that happened
    // elsewhere, goes on to the window beneath.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    click();
}

} // namespace pelmora
