// SPDX-License-Identifier: MIT
// Shows an author link wired to a link opener as the window wires them, presses it, and reports
// on standard output the colour the link is drawn in once the opener's verdict has come, with the
// pointer elsewhere. Run it in a process of its own for each desktop set up through the XDG
// variables: GIO reads those once per process.
//
//   link_probe ADDRESS [--press-again-while-waiting] [--verdict-time MILLISECONDS]
//
// With --press-again-while-waiting the link is pressed a second time as soon as the first press
// has returned, before the verdict, and the probe reports the link's colour then. The verdict
// time is the opener's own unless given.

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "ui/desktop/link_opener.h"
#include "ui/widgets/hyperlink_box.h"

namespace {

void print(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pelmora::testing::IgnoreOffscreenPlatformLimits();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    std::chrono::milliseconds verdictTime = pelmora::LinkOpener::kVerdictTime;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--verdict-time"));
        at > 0 && at + 1 < arguments.size())
        verdictTime = std::chrono::milliseconds(arguments.at(at + 1).toInt());

    QWidget window;
    window.resize(120, 60);
    auto* link = new pelmora::HyperlinkBox(QStringLiteral("关于作者"),
                                           QUrl(arguments.at(1), QUrl::StrictMode), &window);
    link->setGeometry(20, 20, 72, 16);
    auto* opener = new pelmora::LinkOpener(&window, verdictTime);
    QObject::connect(link, &pelmora::HyperlinkBox::pressed, opener,
                     [link, opener] { opener->open(link->target()); });
    QObject::connect(opener, &pelmora::LinkOpener::finished, link,
                     &pelmora::HyperlinkBox::setVisited);
    QSignalSpy verdicts(opener, &pelmora::LinkOpener::finished);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;

    QTest::mousePress(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton);
    if (arguments.contains(QStringLiteral("--press-again-while-waiting"))) {
        QTest::mousePress(link, Qt::LeftButton);
        QTest::mouseRelease(link, Qt::LeftButton);
        print(QStringLiteral("while waiting: ") + link->textColor().name());
    }
    if (!verdicts.wait(20000))
        return 4;
    // A second verdict, had the second press been taken, comes soon after the first.
    QTest::qWait(100);
    if (verdicts.size() != 1)
        return 5;
    print(QStringLiteral("after the press: ") + link->textColor().name());
    return 0;
}
