// SPDX-License-Identifier: MIT
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "ui/desktop/desktop_look.h"
#include "ui/widgets/contrast.h"
#include "ui/widgets/label_box.h"
#include "ui/widgets/sunken_edge.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {

// The edit boxes' edges as they reach the screen, in device pixels. CTest runs this at the
// scale factors 1, 1.25, 1.5 and 2 (QT_SCALE_FACTOR); at the fractional ones the boxes'
// viewports used to cover the bottom and right lines.
class SunkenEdgeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void edgeIsWholeAndSunken_data();
    void edgeIsWholeAndSunken();
    void outerRingStandsOutOnEveryStyle_data();
    void outerRingStandsOutOnEveryStyle();
    void edgeTakesNoInput();
    void edgeIsNoAccessibleChild();

private:
    std::unique_ptr<MainWindow> m_window;
};

void SunkenEdgeTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
    QApplication::setQuitOnLastWindowClosed(false);
}

void SunkenEdgeTest::init()
{
    Separator = GbkText();
    m_window = std::make_unique<MainWindow>();
    m_window->showAndActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The editor open, with the caret elsewhere so that no focus frame is drawn on it.
    QTest::mouseClick(m_window->标签2, Qt::LeftButton);
    m_window->编辑框3->setText(QStringLiteral("-"));
}

void SunkenEdgeTest::cleanup()
{
    m_window.reset();
}

void SunkenEdgeTest::edgeIsWholeAndSunken_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const QString longText = QStringLiteral("你好 nihao ").repeated(400);
    QTest::newRow("编辑框1, empty") << "编辑框1"
                                    << "";
    QTest::newRow("编辑框1, scrolled text") << "编辑框1" << longText;
    QTest::newRow("编辑框2, scrolled text") << "编辑框2" << longText;
    QTest::newRow("编辑框3") << "编辑框3"
                             << "-";
}

void SunkenEdgeTest::edgeIsWholeAndSunken()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    QWidget* box = m_window->findChild<QWidget*>(name);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) {
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
    }
    QApplication::processEvents();

    const QImage window = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = window.devicePixelRatio();
    const QRect logical = box->geometry();
    const QRect device(QPoint(qRound(logical.left() * scale), qRound(logical.top() * scale)),
                       QPoint(qRound((logical.right() + 1) * scale) - 1,
                              qRound((logical.bottom() + 1) * scale) - 1));
    const int ring = std::max(1, qRound(scale));
    const QPalette colours = box->palette();
    const int middleX = device.center().x();
    const int middleY = device.center().y();

    struct Side
    {
        const char* name;
        QPoint outer; // the device pixel on the outer ring, halfway along the side
        QPoint inward; // one device pixel towards the inside
        QPalette::ColorRole outerRole;
        QPalette::ColorRole innerRole;
    };
    const Side sides[] = {
        {"top", {middleX, device.top()}, {0, 1}, QPalette::NoRole, QPalette::Shadow},
        {"left", {device.left(), middleY}, {1, 0}, QPalette::NoRole, QPalette::Shadow},
        {"bottom", {middleX, device.bottom()}, {0, -1}, QPalette::Light, QPalette::Midlight},
        {"right", {device.right(), middleY}, {-1, 0}, QPalette::Light, QPalette::Midlight},
    };
    const QColor face = m_window->palette().color(QPalette::Window);
    // The outer ring's dark sides: the same colour on both, whatever shade of the palette it is.
    const QColor outerDark = window.pixelColor(middleX, device.top());
    double outerLuminance[4] = {};
    double innerLuminance[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Side& side = sides[i];
        for (int step = 0; step < 2 * ring; ++step) {
            const QColor drawn = window.pixelColor(side.outer + side.inward * step);
            const QPalette::ColorRole role = step < ring ? side.outerRole : side.innerRole;
            const QColor expected = role == QPalette::NoRole ? outerDark : colours.color(role);
            QVERIFY2(drawn.rgb() == expected.rgb(),
                     qPrintable(QStringLiteral("%1 edge, %2 px in: %3, expected %4")
                                    .arg(QLatin1String(side.name))
                                    .arg(step)
                                    .arg(drawn.name(), expected.name())));
        }
        const QColor outer =
            side.outerRole == QPalette::NoRole ? outerDark : colours.color(side.outerRole);
        outerLuminance[i] = ContrastRatio(outer, Qt::black);
        innerLuminance[i] = ContrastRatio(colours.color(side.innerRole), Qt::black);
    }
    // The boundary of a control stands out from the face.
    QVERIFY2(ContrastRatio(outerDark, face) >= 3.0,
             qPrintable(QStringLiteral("%1 on %2").arg(outerDark.name(), face.name())));
    // Sunken: darker along the top and the left than along the bottom and the right.
    for (const int lit : {2, 3}) {
        for (const int shaded : {0, 1}) {
            QVERIFY(outerLuminance[shaded] < outerLuminance[lit]);
            QVERIFY(innerLuminance[shaded] < innerLuminance[lit]);
        }
    }
    // Just outside the edge is the window's face, not more of the box.
    QCOMPARE(window.pixelColor(middleX, device.bottom() + 1).rgb(), face.rgb());
    QCOMPARE(window.pixelColor(device.right() + 1, middleY).rgb(), face.rgb());
}

void SunkenEdgeTest::outerRingStandsOutOnEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("darkDesktop"); // else the style's own palette
    for (const QString& style : QStyleFactory::keys()) {
        QTest::addRow("%s, its palette", qPrintable(style)) << style << false;
        QTest::addRow("%s, dark desktop", qPrintable(style)) << style << true;
    }
}

// The outer ring's top and left sides, where the box meets the face, reach 3:1 against the
// face under every installed style, with its own palette or on the light face that replaces a
// dark desktop's.
void SunkenEdgeTest::outerRingStandsOutOnEveryStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, darkDesktop);

    m_window.reset();
    const QPalette previousPalette = QApplication::palette();
    const QString previousStyle = QApplication::style()->name();
    // The next tests get the style and the palette back, also after a failure here.
    const auto restore = qScopeGuard([&] {
        m_window.reset();
        QApplication::setStyle(previousStyle);
        QApplication::setPalette(previousPalette);
    });
    QApplication::setStyle(style);
    QPalette desktop = QApplication::style()->standardPalette();
    if (darkDesktop) {
        desktop = QPalette(QColor(53, 53, 53));
        desktop.setColor(QPalette::WindowText, QColor(239, 240, 241));
    }
    QApplication::setPalette(desktop);
    init();

    QApplication::processEvents();
    const QImage window = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = window.devicePixelRatio();
    const QColor face = m_window->palette().color(QPalette::Window);
    for (QWidget* box :
         {static_cast<QWidget*>(m_window->编辑框1), static_cast<QWidget*>(m_window->编辑框2),
          static_cast<QWidget*>(m_window->编辑框3)}) {
        const QRect logical = box->geometry();
        const QPoint top(qRound(logical.center().x() * scale), qRound(logical.top() * scale));
        const QPoint left(qRound(logical.left() * scale), qRound(logical.center().y() * scale));
        for (const QPoint& at : {top, left}) {
            const QColor drawn = window.pixelColor(at);
            QVERIFY2(ContrastRatio(drawn, face) >= 3.0,
                     qPrintable(QStringLiteral("%1 at %2,%3: %4 on %5")
                                    .arg(box->objectName())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(drawn.name(), face.name())));
        }
    }
}

void SunkenEdgeTest::edgeTakesNoInput()
{
    QPlainTextEdit* box = m_window->编辑框1;
    // A click on the box's border row reaches the box, whose focus it takes.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(10, 0));
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->childAt(QPoint(1, 40)), nullptr);
    QCOMPARE(box->childAt(QPoint(40, 40)), box->viewport());
}

// A decoration: a screen reader hears of the box alone.
void SunkenEdgeTest::edgeIsNoAccessibleChild()
{
    const QAccessibleInterface* line = QAccessible::queryAccessibleInterface(m_window->编辑框3);
    QVERIFY(line);
    QCOMPARE(line->childCount(), 0);
    const QAccessibleInterface* text = QAccessible::queryAccessibleInterface(m_window->编辑框1);
    for (int i = 0; i < text->childCount(); ++i)
        QVERIFY(!qobject_cast<SunkenEdge*>(text->child(i)->object()));
}

} // namespace pelmora

QTEST_MAIN(pelmora::SunkenEdgeTest)
#include "sunken_edge_test.moc"
