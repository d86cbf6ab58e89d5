// SPDX-License-Identifier: MIT
#include <cstdint>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "tests/ui/support/quiet_platform.h"
#include "ui/desktop/frame_fitter.h"

namespace pelmora {
namespace {

// The main window's: its outer size, and the client area its controls need.
constexpr QSize kOuter {599, 444};
constexpr QSize kMinimum {576, 416};

// Where the frame's top-left corner goes when a window of this outer size is centred.
QPoint centredFrame(const QWidget& window, const QSize& outer)
{
    const QRect screen = window.screen()->geometry();
    return screen.topLeft() +
        QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

// From the frame's top-left corner to the client area's.
QPoint inset(const QMargins& frame)
{
    return {frame.left(), frame.top()};
}

// Where the user drags the window to: the frame's corner, off the centre.
const QPoint kAside(100, 90);

// A window that is never shown, with its fitter, and a window manager as the fitter hears of it
// (through fit and placementAnswered): the geometry that the fitter gives the window is where
// the window manager has been asked to put the client area, and the window manager's own moves
// are made here.
class ManagedWindow
{
public:
    QWidget window;
    FrameFitter fitter {&window, kOuter, kMinimum};

    // Frames the window at its first showing; the fitter then places it.
    void frame(const QMargins& frame)
    {
        m_frame = frame;
        showClient(window.geometry());
    }

    // Frames the window, shows it where the fitter placed it, and lets the user drag it aside.
    void frameAndDragAside(const QMargins& frame)
    {
        this->frame(frame);
        showAsPlaced();
        drag(kAside);
    }

    // Shows the client area where the fitter last asked for it.
    void showAsPlaced() { showClient(window.geometry()); }

    // The user drags the window by its title bar until the frame's corner is at `corner`.
    void drag(const QPoint& corner)
    {
        window.setGeometry(QRect(corner + inset(m_frame), window.size()));
        showClient(window.geometry());
    }

    // A new theme or title font: the frame is drawn anew, and the window manager keeps either the
    // client area where it was (as openbox does) or the frame's corner.
    void redraw(const QMargins& frame, bool keepingTheClientArea)
    {
        QRect client = window.geometry();
        if (!keepingTheClientArea)
            client.translate(inset(frame) - inset(m_frame));
        m_frame = frame;
        showClient(client);
    }

    // Shows the client area somewhere; the fitter hears of it as of any other.
    void showClient(const QRect& client) { fitter.fit(client, m_frame); }

    // The window manager moves the window until the frame's corner is at `corner`, on its own or
    // for a pager. A program that reads the X server late may hear of it only once the window
    // manager has gone, or never.
    void move(const QPoint& corner, bool heard)
    {
        window.setGeometry(QRect(corner + inset(m_frame), window.size()));
        if (heard)
            showClient(window.geometry());
    }

    // The window manager ends and gives the window up to the root, where the client area stays
    // as its static gravity asks, and `next` follows: no frame, or another window manager's that
    // takes the window as it is. The fitter hears of it all together.
    void leaveFrame(const QMargins& next)
    {
        fitter.frameLeft(window.geometry().topLeft());
        m_frame = next;
        showClient(window.geometry());
    }

    QPoint frameCorner() const { return window.geometry().topLeft() - inset(m_frame); }

private:
    QMargins m_frame;
};

// The frame of icewm's default theme.
const QMargins kIcewm(5, 24, 5, 5);

// The steps a window manager may show on its way to a placement, from the client area as it was
// before the placement to the one asked for.
enum class Step { OldPlaceNewSize, OldPlaceOldSize };

QRect stepOnTheWay(Step step, const QRect& before, const QRect& asked)
{
    return {before.topLeft(), step == Step::OldPlaceNewSize ? asked.size() : before.size()};
}

// Openbox's frames with its default theme and the title font at 12, 20 and 8 points.
const QMargins kTwelvePoints(1, 26, 1, 1);
const QMargins kTwentyPoints(1, 40, 1, 1);
const QMargins kEightPoints(1, 20, 1, 1);

// How the window manager's answer to a placement reaches the fitter: through placementAnswered,
// or as a configure notice of the X server's, stamped with a sequence number relative to the
// fitter's request.
enum class Answer { Told, SentNotice, LaterSentNotice, EarlierSentNotice, ServerNotice };

// Hands the fitters a configure notice for the window as the X server would, after the fitter
// has just asked for a placement. That request is the last one made, so its number is one below
// the next.
bool sendConfigureNotice(QWidget& window, Answer answer)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_get_input_focus_cookie_t next = xcb_get_input_focus(connection);
    xcb_discard_reply(connection, next.sequence);
    const auto asked = std::uint16_t(next.sequence - 1);

    xcb_configure_notify_event_t notice {};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    if (answer != Answer::ServerNotice)
        notice.response_type |= 0x80; // sent by a client: the window manager
    notice.sequence = asked;
    if (answer == Answer::LaterSentNotice)
        notice.sequence = std::uint16_t(asked + 3);
    else if (answer == Answer::EarlierSentNotice)
        notice.sequence = std::uint16_t(asked - 1);
    notice.event = notice.window = xcb_window_t(window.winId());
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &notice,
                                                            &result);
    return true;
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
    void laterFramesKeepTheFrameCorner_data();
    void laterFramesKeepTheFrameCorner();
    void movesInALaterFrameAreKept_data();
    void movesInALaterFrameAreKept();
    void aFrameThatLeavesTheWindowInPlaceAwaitsNothing_data();
    void aFrameThatLeavesTheWindowInPlaceAwaitsNothing();
    void stepsOnTheWayAreNotMoves_data();
    void stepsOnTheWayAreNotMoves();
    void aPlacementTheWindowManagerChangesIsKept_data();
    void aPlacementTheWindowManagerChangesIsKept();
    void aFrameLeftKeepsItsLastCorner_data();
    void aFrameLeftKeepsItsLastCorner();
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
    fitter.fit(window.geometry(), frame);
    QCOMPARE(window.size(), client);
    QCOMPARE(window.minimumSize(), client);
    QCOMPARE(window.maximumSize(), client);
}

void FrameFitterTest::firstKnownFrameIsCentred_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("thin frame") << QMargins(4, 24, 4, 4);
    QTest::newRow("openbox, 20-pt title font") << kTwentyPoints;
    QTest::newRow("40 px all round") << QMargins(40, 40, 40, 40);
}

void FrameFitterTest::firstKnownFrameIsCentred()
{
    QFETCH(QMargins, frame);

    // Not shown, so that the platform's own frame plays no part in the position either.
    ManagedWindow managed;
    // Before any frame is known the window is centred with the whole outer size.
    QCOMPARE(managed.window.geometry(), QRect(centredFrame(managed.window, kOuter), kOuter));

    managed.frame(frame);

    const QSize client = managed.window.size();
    QVERIFY(client.width() >= 576 && client.height() >= 416);
    QCOMPARE(managed.frameCorner(), centredFrame(managed.window, client.grownBy(frame)));
}

void FrameFitterTest::laterFramesKeepTheFrameCorner_data()
{
    QTest::addColumn<QMargins>("laterFrame");
    QTest::addColumn<bool>("keepingTheClientArea");

    for (const bool keepingTheClientArea : {true, false}) {
        const char* keeping = keepingTheClientArea ? "client area kept" : "frame's corner kept";
        QTest::addRow("a taller title bar, %s", keeping) << kTwentyPoints << keepingTheClientArea;
        QTest::addRow("a shorter title bar, %s", keeping) << kEightPoints << keepingTheClientArea;
        QTest::addRow("40 px all round, %s", keeping)
            << QMargins(40, 40, 40, 40) << keepingTheClientArea;
        QTest::addRow("no frame any more, %s", keeping) << QMargins() << keepingTheClientArea;
    }
}

void FrameFitterTest::laterFramesKeepTheFrameCorner()
{
    QFETCH(QMargins, laterFrame);
    QFETCH(bool, keepingTheClientArea);

    ManagedWindow managed;
    managed.frameAndDragAside(kTwelvePoints);

    managed.redraw(laterFrame, keepingTheClientArea);
    QCOMPARE(managed.window.size(), ClientSizeWithin(kOuter, laterFrame, kMinimum));
    QCOMPARE(managed.frameCorner(), kAside);
    managed.showAsPlaced();
    QCOMPARE(managed.frameCorner(), kAside);

    // And back to the first frame.
    managed.redraw(kTwelvePoints, keepingTheClientArea);
    QCOMPARE(managed.window.size(), ClientSizeWithin(kOuter, kTwelvePoints, kMinimum));
    QCOMPARE(managed.frameCorner(), kAside);
}

void FrameFitterTest::movesInALaterFrameAreKept_data()
{
    QTest::addColumn<QMargins>("laterFrame");
    QTest::newRow("a taller title bar") << kTwentyPoints;
    QTest::newRow("a shorter title bar") << kEightPoints;
}

void FrameFitterTest::movesInALaterFrameAreKept()
{
    QFETCH(QMargins, laterFrame);

    ManagedWindow managed;
    managed.frameAndDragAside(kTwelvePoints);
    managed.redraw(laterFrame, true);
    managed.showAsPlaced();

    const QPoint further = kAside + QPoint(300, 250);
    managed.drag(further);
    managed.redraw(kTwelvePoints, true);

    QCOMPARE(managed.frameCorner(), further);
}

void FrameFitterTest::aFrameThatLeavesTheWindowInPlaceAwaitsNothing_data()
{
    QTest::addColumn<QMargins>("laterFrame");
    // Both leave the client area at its least height, as the 20-pt title bar does.
    QTest::newRow("a shorter title bar") << QMargins(1, 34, 1, 1);
    QTest::newRow("a bottom edge for a moment") << QMargins(1, 40, 1, 5);
}

void FrameFitterTest::aFrameThatLeavesTheWindowInPlaceAwaitsNothing()
{
    QFETCH(QMargins, laterFrame);

    ManagedWindow managed;
    managed.frameAndDragAside(kTwentyPoints);
    // The window manager keeps the frame's corner and the client area's size: the window is
    // already where the fitter would put it, and no window manager says so again.
    managed.redraw(laterFrame, false);

    const QPoint further = kAside + QPoint(300, 250);
    managed.drag(further);
    managed.redraw(kTwentyPoints, true);

    QCOMPARE(managed.frameCorner(), further);
}

void FrameFitterTest::stepsOnTheWayAreNotMoves_data()
{
    QTest::addColumn<Step>("step");
    QTest::newRow("resized in a frame not yet moved") << Step::OldPlaceNewSize;
    QTest::newRow("a late notice of the old place") << Step::OldPlaceOldSize;
}

void FrameFitterTest::stepsOnTheWayAreNotMoves()
{
    QFETCH(Step, step);

    ManagedWindow managed;
    managed.frameAndDragAside(kTwelvePoints);
    const QRect before = managed.window.geometry();
    managed.redraw(kTwentyPoints, true);
    const QRect asked = managed.window.geometry();

    managed.showClient(stepOnTheWay(step, before, asked));
    QCOMPARE(managed.window.geometry(), asked);
    // Another frame before the window manager has arrived; the corner is still the user's.
    managed.redraw(kEightPoints, true);
    QCOMPARE(managed.frameCorner(), kAside);
    managed.showAsPlaced();
    managed.redraw(kTwelvePoints, true);
    QCOMPARE(managed.frameCorner(), kAside);
}

void FrameFitterTest::aPlacementTheWindowManagerChangesIsKept_data()
{
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("kept"); // false: the new place is a step on the way, not the answer

    QTest::newRow("kept lower on the screen") << QPoint(0, 50) << Answer::Told << true;
    QTest::newRow("kept off the left edge") << QPoint(30, 0) << Answer::Told << true;
    // How the answer comes on X11: as the window manager's configure notice, which the fitter
    // hears of from the X server itself. Needs an X server.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QTest::newRow("sent notice, stamped with the request's number")
        << QPoint(0, 50) << Answer::SentNotice << true;
    QTest::newRow("sent notice, stamped later") << QPoint(0, 50) << Answer::LaterSentNotice << true;
    QTest::newRow("sent notice, stamped before the request")
        << QPoint(0, 50) << Answer::EarlierSentNotice << false;
    QTest::newRow("the X server's own notice") << QPoint(0, 50) << Answer::ServerNotice << false;
}

void FrameFitterTest::aPlacementTheWindowManagerChangesIsKept()
{
    QFETCH(QPoint, shift);
    QFETCH(Answer, answer);
    QFETCH(bool, kept);

    ManagedWindow managed;
    if (answer != Answer::Told)
        managed.window.winId(); // so that the fitter asks the X server itself
    managed.frameAndDragAside(kTwelvePoints);
    managed.redraw(kTwentyPoints, true);

    // The window manager puts the client area elsewhere than asked, and says that it is done.
    const QRect elsewhere = managed.window.geometry().translated(shift);
    if (answer == Answer::Told)
        managed.fitter.placementAnswered();
    else
        QVERIFY(sendConfigureNotice(managed.window, answer));
    managed.showClient(elsewhere);
    managed.redraw(kTwelvePoints, true);

    QCOMPARE(managed.frameCorner(), kept ? kAside + shift : kAside);
}

void FrameFitterTest::aFrameLeftKeepsItsLastCorner_data()
{
    QTest::addColumn<bool>("answerHeard");
    QTest::addColumn<bool>("moveHeard");
    QTest::addColumn<QMargins>("next");

    for (const QMargins& next : {QMargins(), kTwelvePoints}) {
        const char* following = next.isNull() ? "no window manager follows" : "openbox follows";
        for (const bool answerHeard : {true, false}) {
            for (const bool moveHeard : {true, false}) {
                QTest::addRow("answer %s, move %s, %s", answerHeard ? "heard" : "unheard",
                              moveHeard ? "heard" : "unheard", following)
                    << answerHeard << moveHeard << next;
            }
        }
    }
}

void FrameFitterTest::aFrameLeftKeepsItsLastCorner()
{
    QFETCH(bool, answerHeard);
    QFETCH(bool, moveHeard);
    QFETCH(QMargins, next);

    // The first frame centres the window, and the window manager puts it there, whether or not
    // the fitter hears of it before it is moved.
    ManagedWindow managed;
    managed.frame(kIcewm);
    const QPoint centred = managed.frameCorner();
    const QPoint moved(60, 130);
    QVERIFY(moved.x() != centred.x() && moved.y() != centred.y());
    if (answerHeard)
        managed.showAsPlaced();
    managed.move(moved, moveHeard);

    managed.leaveFrame(next);
    QCOMPARE(managed.window.size(), ClientSizeWithin(kOuter, next, kMinimum));
    QCOMPARE(managed.frameCorner(), moved);
    managed.showAsPlaced();
    QCOMPARE(managed.frameCorner(), moved);
}

} // namespace pelmora

QTEST_MAIN(pelmora::FrameFitterTest)
#include "frame_fitter_test.moc"
