// SPDX-License-Identifier: MIT
// Runs the start routine as the program's main() does and watches it from inside: what the
// state was when the window began to be created and when it was first shown, what the running
// program looks like, and, from a function registered with atexit before the start routine
// ran (so it runs after the exit routine), what was left at exit. Once the program is running
// it sets a separator and presses Esc in the focused control. Reports on standard output.
//
//   lifecycle_probe         as above
//   lifecycle_probe fatal   once running, raises a fatal run-time error instead and leaves its
//                           message box to whoever drives the probe
//   lifecycle_probe ARGS    as the first, with arguments the program must not read

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "app/lifecycle.h"
#include "core/fatal_error.h"
#include "core/reading_table.h"
#include "ui/main_window.h"
#include "ui/separator.h"

namespace pelmora {
namespace {

void print(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// Notes the table when the window is first touched and when it is first shown.
class Watcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<MainWindow*>(watched))
            return false;
        if (!m_created) {
            m_created = true;
            print(QStringLiteral("window being created: table %1").arg(ReadingTable.count()));
        }
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            print(QStringLiteral("window shown: table %1").arg(ReadingTable.count()));
        }
        return false;
    }

private:
    bool m_created = false;
    bool m_shown = false;
};

MainWindow* findWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window;
    }
    return nullptr;
}

bool g_raiseFatalError = false;

void whileRunning()
{
    MainWindow* window = findWindow();
    if (!window || !QTest::qWaitForWindowActive(window)) {
        print(QStringLiteral("no active window"));
        std::_Exit(3);
    }
    print(QStringLiteral("running: visible %1, focus %2, table %3")
              .arg(window->isVisible())
              .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QStringLiteral("none"))
              .arg(ReadingTable.count()));
    print(QStringLiteral("program: %1 %2, desktop entry %3")
              .arg(QApplication::applicationName(), QApplication::applicationVersion(),
                   QApplication::desktopFileName()));
    QStringList sizes;
    for (const QSize& size : window->windowIcon().availableSizes())
        sizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    print(QStringLiteral("icon: ") + sizes.join(u' '));
    // What Qt's own command-line options would have changed.
    print(QStringLiteral("toolkit: %1 argument, %2, style sheet '%3', style %4")
              .arg(QCoreApplication::arguments().size())
              .arg(QApplication::layoutDirection() == Qt::LeftToRight
                       ? QStringLiteral("left to right")
                       : QStringLiteral("mirrored"))
              .arg(qApp->styleSheet(), QApplication::style()->name()));
    if (g_raiseFatalError) {
        print(QStringLiteral("raising a fatal error"));
        RaiseFatalError(1, "\xca\xfd\xd7\xe9"); // 数组
    }
    Separator = GbkText("-");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

void watchStartUp()
{
    qApp->installEventFilter(new Watcher(qApp));
    QTimer::singleShot(0, whileRunning);
}

void afterExit()
{
    print(QStringLiteral("after exit: table %1, separator %2 bytes")
              .arg(ReadingTable.count())
              .arg(Separator.bytes().size()));
}

} // namespace

// Runs inside the construction of the application object, the first step of the start routine.
Q_COREAPP_STARTUP_FUNCTION(watchStartUp)

} // namespace pelmora

int main(int argc, char* argv[])
{
    pelmora::g_raiseFatalError = argc > 1 && std::string_view(argv[1]) == "fatal";
    std::atexit(pelmora::afterExit);
    // A table left over from before must not survive into the window's creation.
    pelmora::LoadReadingTable();
    const int result = pelmora::StartRoutine(argc, argv);
    pelmora::print(QStringLiteral("start routine returned %1").arg(result));
    return result;
}
