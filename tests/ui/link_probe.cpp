// SPDX-License-Identifier: MIT
// Shows an author link with its own opener, presses it, and reports on standard output the
// colour the link is drawn in afterwards with the pointer elsewhere. Run it in a process of its
// own for each desktop set up through the XDG variables: GIO reads those once per process.
//
//   link_probe ADDRESS [--press-again-while-waiting]
//
// With --press-again-while-waiting a timer presses the link a second time 200 ms into the wait,
// and reports that it ran and the link's colour then.

#include <cstdio>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "tests/ui/quiet_platform.h"
#include "ui/hyperlink_box.h"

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

    QWidget window;
    window.resize(120, 60);
    auto* link = new pelmora::HyperlinkBox(QStringLiteral("关于作者"),
                                           QUrl(arguments.at(1), QUrl::StrictMode), &window);
    link->setGeometry(20, 20, 72, 16);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;

    if (arguments.contains(QStringLiteral("--press-again-while-waiting"))) {
        QTimer::singleShot(200, link, [link] {
            QTest::mousePress(link, Qt::LeftButton);
            QTest::mouseRelease(link, Qt::LeftButton);
            print(QStringLiteral("while waiting: ") + link->textColor().name());
        });
    }
    QTest::mousePress(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton);
    print(QStringLiteral("after the press: ") + link->textColor().name());
    return 0;
}
