// SPDX-License-Identifier: MIT
#include "ui/widgets/label_box.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace pelmora {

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
    return {fontMetrics().horizontalAdvance(m_caption), fontMetrics().height()};
}

void LabelBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(m_textColor);
    // No Qt::TextShowMnemonic: the caption may be the user's separator, "&" included.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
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
