// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace pelmora {

// A link that paints itself: the caption centred on the face colour, without underline, in a
// colour that tells its state. Pressing the left button on it asks for the target to be opened
// at once, not at the release, by pressed(); whoever opens it says how that went by setVisited().
// It takes no keyboard focus, so a click on it leaves the focus where it was, and it shows the
// program's own pointing hand.
class HyperlinkBox : public QWidget
{
    Q_OBJECT

public:
    // While the pointer is over the link.
    static constexpr QColor kHoverColor {51, 153, 255};
    // Otherwise, after the last press opened the target.
    static constexpr QColor kVisitedColor {128, 0, 0};
    // Otherwise: never opened, or the last press failed to open it.
    static constexpr QColor kNormalColor {0, 0, 255};

    HyperlinkBox(const QString& caption, const QUrl& target, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    QUrl target() const { return m_target; }

    // Does what pressing the left mouse button on the link does: emits pressed().
    void press();

    // How the last opening of the target went: true draws the link in the visited colour
    // whenever the pointer is not over it, false in the normal colour. Never opened counts as
    // false.
    void setVisited(bool visited);
    bool isVisited() const { return m_visited; }

    // The colour the caption is drawn in now.
    QColor textColor() const;

    QSize sizeHint() const override;

signals:
    // The target is to be opened.
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_caption;
    QUrl m_target;
    bool m_hovered = false;
    bool m_visited = false;
};

} // namespace pelmora
