// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "tests/ui/quiet_platform.h"
#include "ui/frame_fitter.h"
#include "ui/main_window.h"

namespace pelmora {
namespace {

constexpr QSize kOuter = MainWindow::kOuterSize;
constexpr QSize kMinimum = MainWindow::kMinimumClientSize;

// Where the frame's top-left corner goes when a window of this outer size is centred.
QPoint centredFrame(const QWidget& window, const QSize& outer)
{
    const QRect screen = window.screen()->geometry();
    return screen.topLeft() +
        QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

} // namespace

// The frames are given to the fitter as a window manager would report them; the offscreen
// platform's own frame plays no part.
class FrameFitterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clientSize_data();
    void clientSize();
    void firstKnownFrameIsCentred_data();
    void firstKnownFrameIsCentred();
    void laterFramesKeepThePosition_data();
    void laterFramesKeepThePosition();
};

void FrameFitterTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
}

void FrameFitterTest::clientSize_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client");

    QTest::newRow("no frame") << QMargins() << QSize(599, 444);
    QTest::newRow("thin frame") << QMargins(4, 24, 4, 4) << QSize(591, 416);
    QTest::newRow("openbox, 20-pt title font") << QMargins(1, 34, 1, 1) << QSize(597, 416);
    QTest::newRow("Qt's own Wayland frame") << QMargins(3, 30, 3, 3) << QSize(593, 416);
    QTest::newRow("40 px all round") << QMargins(40, 40, 40, 40) << QSize(576, 416);
    QTest::newRow("wide sides only") << QMargins(20, 0, 20, 0) << QSize(576, 444);
}

void FrameFitterTest::clientSize()
{
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);

    QCOMPARE(ClientSizeWithin(kOuter, frame, kMinimum), client);

    QWidget window;
    FrameFitter fitter(&window, kOuter, kMinimum);
    fitter.fit(frame);
    QCOMPARE(window.size(), client);
    QCOMPARE(window.minimumSize(), client);
    QCOMPARE(window.maximumSize(), client);
}

void FrameFitterTest::firstKnownFrameIsCentred_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("thin frame") << QMargins(4, 24, 4, 4);
    QTest::newRow("40 px all round") << QMargins(40, 40, 40, 40);
}

void FrameFitterTest::firstKnownFrameIsCentred()
{
    QFETCH(QMargins, frame);

    // Not shown, so that the platform's own frame plays no part in the position either.
    QWidget window;
    FrameFitter fitter(&window, kOuter, kMinimum);
    // Before any frame is known the window is centred with the whole outer size.
    QCOMPARE(window.geometry(), QRect(centredFrame(window, kOuter), kOuter));

    fitter.fit(frame);

    const QSize client = window.size();
    const QSize outer = client.grownBy(frame);
    QVERIFY(client.width() >= 576 && client.height() >= 416);
    QCOMPARE(window.pos(), centredFrame(window, outer));
}

void FrameFitterTest::laterFramesKeepThePosition_data()
{
    QTest::addColumn<QMargins>("laterFrame");
    QTest::newRow("a larger title font") << QMargins(1, 40, 1, 1);
    QTest::newRow("a smaller title font") << QMargins(1, 20, 1, 1);
    QTest::newRow("no frame any more") << QMargins();
}

void FrameFitterTest::laterFramesKeepThePosition()
{
    QFETCH(QMargins, laterFrame);

    // Not shown: the moves that a window manager reports are the fits made here.
    QWidget window;
    FrameFitter fitter(&window, kOuter, kMinimum);
    const QMargins firstFrame(1, 24, 1, 1);
    fitter.fit(firstFrame);
    // The user drags the window aside; the move fits again, to the same frame.
    const QPoint aside(30, 20);
    window.move(aside);
    fitter.fit(firstFrame);

    fitter.fit(laterFrame);

    QCOMPARE(window.size(), ClientSizeWithin(kOuter, laterFrame, kMinimum));
    QCOMPARE(window.pos(), aside);
}

} // namespace pelmora

QTEST_MAIN(pelmora::FrameFitterTest)
#include "frame_fitter_test.moc"
