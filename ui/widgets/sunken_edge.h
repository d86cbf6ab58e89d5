// SPDX-License-Identifier: MIT
#pragma once

#include <QFocusFrame>

class QFrame;
class QLineEdit;

namespace pelmora {

// A sunken three-dimensional edge around an edit box: two rings, each as thick as one pixel
// of the layout, darker along the top and the left, lighter along the bottom and the right. The
// shades are the palette's (dark and light outside, shadow and midlight inside), except that
// the outer ring's dark sides are darkened where needed to reach kBoundaryContrast against the
// window's face.
//
// Styles draw a box's frame beneath its viewport and scroll bars, which at fractional scale
// factors cover its bottom and right lines. The edge is therefore a child of its own that lies
// above everything else in the box and is drawn on whole device pixels, so that all four sides
// show at every scale. It takes no input: the mouse and the keys reach the box as before.
//
// It is a QFocusFrame, the kind of widget that styles draw around others, only so that screen
// readers are not told of it: Qt leaves focus frames out of the accessible tree, as it should a
// decoration. None of QFocusFrame's own behaviour is used. A plain child widget would be an
// unnamed child of the box for them, with no public way to leave it out; and what a graphics
// effect on the box draws over it ends up beneath a scroll area's frame (Qt 6.4).
class SunkenEdge : public QFocusFrame
{
    Q_OBJECT

public:
    // The thickness of the edge in the layout's pixels.
    static constexpr int kWidth = 2;
    // The contrast against the face that the boundary of a control needs (WCAG 2.1, 1.4.11).
    static constexpr double kBoundaryContrast = 3.0;

    // Gives the box the edge; the box owns it.
    static void addTo(QFrame* box);
    static void addTo(QLineEdit* box);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit SunkenEdge(QWidget* box);
};

} // namespace pelmora
