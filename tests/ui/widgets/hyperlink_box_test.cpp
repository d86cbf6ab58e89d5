// SPDX-License-Identifier: MIT
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "tests/ui/support/rendering.h"
#include "ui/widgets/hyperlink_box.h"

namespace pelmora {
namespace {

const QUrl kTarget(QStringLiteral("https://pelmora.example/about"));

// A small window holding a focused line edit and the link, and in the part of the window that
// opens the link's target, a stand-in that records each press and gives the verdict it is told.
struct Scene
{
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    HyperlinkBox* link = new HyperlinkBox(QStringLiteral("关于作者"), kTarget, &window);
    QList<QUrl> opened;
    bool opens = true;

    Scene()
    {
        link->setGeometry(20, 40, 72, 16);
        window.resize(120, 80);
        QObject::connect(link, &HyperlinkBox::pressed, &window, [this] {
            opened << link->target();
            link->setVisited(opens);
        });
    }
};

} // namespace

class HyperlinkBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void colourFollowsTheState_data();
    void colourFollowsTheState();
    void opensAtThePressOfTheLeftButton();
    void otherButtonsOpenNothing();
    void takesNoFocus();
    void showsTheProgramsPointingHand();
    void captionIsCentredWithoutUnderline();

private:
    void hover(bool over);

    std::unique_ptr<Scene> m_scene;
};

void HyperlinkBoxTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
}

void HyperlinkBoxTest::init()
{
    m_scene = std::make_unique<Scene>();
    m_scene->window.show();
    m_scene->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_scene->window));
    m_scene->box->setFocus();
    QTest::mouseMove(&m_scene->window, QPoint(5, 5));
}

void HyperlinkBoxTest::cleanup()
{
    m_scene.reset();
}

void HyperlinkBoxTest::hover(bool over)
{
    if (over)
        QTest::mouseMove(m_scene->link, m_scene->link->rect().center());
    else
        QTest::mouseMove(&m_scene->window, QPoint(5, 5));
    QCOMPARE(m_scene->link->underMouse(), over);
}

void HyperlinkBoxTest::colourFollowsTheState_data()
{
    QTest::addColumn<QList<bool>>("presses"); // each: whether the target was opened
    QTest::addColumn<bool>("over");
    QTest::addColumn<QColor>("colour");

    const QColor normal(0, 0, 255);
    const QColor hover(51, 153, 255);
    const QColor visited(128, 0, 0);
    QTest::newRow("never pressed") << QList<bool>() << false << normal;
    QTest::newRow("pointer over it") << QList<bool>() << true << hover;
    QTest::newRow("opened, pointer elsewhere") << QList<bool>({true}) << false << visited;
    QTest::newRow("opened, pointer over it") << QList<bool>({true}) << true << hover;
    QTest::newRow("failed to open") << QList<bool>({false}) << false << normal;
    QTest::newRow("opened, then failed") << QList<bool>({true, false}) << false << normal;
    QTest::newRow("failed, then opened") << QList<bool>({false, true}) << false << visited;
}

void HyperlinkBoxTest::colourFollowsTheState()
{
    QFETCH(QList<bool>, presses);
    QFETCH(bool, over);
    QFETCH(QColor, colour);

    HyperlinkBox* link = m_scene->link;
    for (const bool opens : presses) {
        hover(true);
        m_scene->opens = opens;
        QTest::mouseClick(link, Qt::LeftButton);
    }
    hover(over);

    QCOMPARE(link->textColor(), colour);
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QColor drawn = testing::StrongestInk(link->grab().toImage(), face);
    QVERIFY2(
        testing::IsNear(drawn, colour),
        qPrintable(QStringLiteral("drawn in %1, expected %2").arg(drawn.name(), colour.name())));
}

void HyperlinkBoxTest::opensAtThePressOfTheLeftButton()
{
    HyperlinkBox* link = m_scene->link;
    QTest::mousePress(link, Qt::LeftButton);
    QCOMPARE(m_scene->opened, QList<QUrl>({kTarget}));
    QTest::mouseRelease(link, Qt::LeftButton);
    QCOMPARE(m_scene->opened.size(), 1);
    QCOMPARE(link->target(), kTarget);
}

void HyperlinkBoxTest::otherButtonsOpenNothing()
{
    QTest::mouseClick(m_scene->link, Qt::RightButton);
    QTest::mouseClick(m_scene->link, Qt::MiddleButton);
    QVERIFY(m_scene->opened.isEmpty());
    QCOMPARE(m_scene->link->textColor(), QColor(0, 0, 255));
}

void HyperlinkBoxTest::takesNoFocus()
{
    QTest::mouseClick(m_scene->link, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_scene->box);
    QCOMPARE(m_scene->link->focusPolicy(), Qt::NoFocus);
}

void HyperlinkBoxTest::showsTheProgramsPointingHand()
{
    const QCursor cursor = m_scene->link->cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    const QImage image = cursor.pixmap().toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(cursor.hotSpot(), QPoint(5, 0));
    // The hot spot is the black outline at the tip of the finger.
    QCOMPARE(image.pixelColor(cursor.hotSpot()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void HyperlinkBoxTest::captionIsCentredWithoutUnderline()
{
    HyperlinkBox* link = m_scene->link;
    link->resize(200, 40);
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QImage image = link->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect ink = testing::InkBounds(image, face);
    QVERIFY(!ink.isNull());
    QVERIFY(qAbs(ink.center().x() - link->width() / 2) <= 2);
    QVERIFY(qAbs(ink.center().y() - link->height() / 2) <= 3);
    // An underline is one unbroken row of ink under all four characters; the glyphs leave
    // gaps between each other.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = ink.left(); x <= ink.right(); ++x) {
            run = image.pixel(x, y) == face.rgb() ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        QVERIFY2(longest < ink.width() * 9 / 10, qPrintable(QStringLiteral("row %1").arg(y)));
    }
}

} // namespace pelmora

QTEST_MAIN(pelmora::HyperlinkBoxTest)
#include "hyperlink_box_test.moc"
