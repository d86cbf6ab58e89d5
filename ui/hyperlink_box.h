// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace pelmora {

// A link that paints itself: the caption centred on the face colour, without underline, in a
// colour that tells its state. Pressing the left button on it opens the target at once, not at
// the release. It takes no keyboard focus, so a click on it leaves the focus where it was, and
// it shows the program's own pointing hand.
class HyperlinkBox : public QWidget
{
    Q_OBJECT

public:
    // Opens an address; false when it could not.
    using Opener = std::function<bool(const QUrl&)>;

    // While the pointer is over the link.
    static constexpr QColor kHoverColor {51, 153, 255};
    // Otherwise, after the last press opened the target.
    static constexpr QColor kVisitedColor {128, 0, 0};
    // Otherwise: never opened, or the last press failed to open it.
    static constexpr QColor kNormalColor {0, 0, 255};

    // Opens its target with a LinkOpener until another opener is set.
    HyperlinkBox(const QString& caption, const QUrl& target, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    QUrl target() const { return m_target; }
    void setOpener(Opener opener);

    // Does what pressing the left mouse button on the link does: opens the target, and draws
    // in the visited colour after that worked, in the normal colour after it failed.
    void openTarget();

    // The colour the caption is drawn in now.
    QColor textColor() const;
    // Whether the last press opened the target: the visited state of a web page's link.
    bool isVisited() const { return m_visited; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_caption;
    QUrl m_target;
    Opener m_opener;
    bool m_hovered = false;
    bool m_visited = false;
};

} // namespace pelmora
