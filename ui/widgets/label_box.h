// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

namespace pelmora {

// A one-line caption that paints itself. It fills its whole rectangle with the face colour
// first, so it hides whatever lies beneath it, then draws the caption left-aligned and
// vertically centred in the widget's font, cut off at the right edge.
//
// The caption is drawn as it is: an "&" is an ampersand, not a mnemonic marker, and markup is
// text. A label has no shortcut and takes no keyboard focus unless it is given a focus policy;
// then, while it has the focus, it draws a dotted focus mark around its rectangle in its text
// colour, and Space, Enter and F2 do what a click does. A label that can take the focus keeps
// its caption two pixels clear of where that mark runs, on the left and at the right-hand cut,
// whether it has the focus or not, so that the caption stays put as the focus comes and goes.
// Releasing the left mouse button over it, whatever the other buttons and keys, emits
// leftButtonReleased(); so does click(), the same release for assistive technology, which has no
// pointer.
class LabelBox : public QWidget
{
    Q_OBJECT

public:
    explicit LabelBox(QWidget* parent = nullptr);

    // The caption last set, not what is drawn of it.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Does what releasing the left mouse button over the label does. Nothing while the label
    // is hidden: no pointer can be released over it then.
    void click();
    // Whether anything is connected to leftButtonReleased(), that is whether a click does
    // anything at all.
    bool isClickable() const;

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void leftButtonReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where the caption keeps clear of the label's edges.
    QMargins captionMargins() const;

    QString m_caption;
    QColor m_textColor = Qt::black;
};

} // namespace pelmora
