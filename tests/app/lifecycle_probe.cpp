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
//   lifecycle_probe out-of-memory paste|layout|thread
//                           once running, limits its address space to what it uses and a
//                           little more, then pastes 10 MB into the input box, converts 60,000
//                           hanzi with a separator of 1,000, or starts a thread; reports
//                           the error box that follows, keeps the box up for more than a
//                           second while every window is asked to repaint, and presses OK;
//                           reports any event of the main window meanwhile
//   lifecycle_probe ARGS    as the first, with arguments the program must not read
//
// The error box is shown by a copy of the program that the failing one starts; here that is
// the probe again, which then reports the box or leaves it up, as its first run decided.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/fatal_error_box_process.h"
#include "app/lifecycle.h"
#include "core/fatal_error.h"
#include "core/reading_table.h"
#include "tests/support/process_status.h"
#include "ui/desktop/child_environment.h"
#include "ui/desktop/child_process_watch.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

extern char** environ;

namespace pelmora {
namespace {

void print(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// How long Qt's Wayland windows made now would wait for a compositor's frame answer.
QString waylandFrameWait()
{
    return qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT")
        ? qEnvironmentVariable("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT")
        : QStringLiteral("unset");
}

// What the programs that Pelmora starts find in a variable.
QString childrensValue(const char* name)
{
    const auto value = ValueForChildren(name);
    return value ? QString::fromStdString(*value) : QStringLiteral("unset");
}

// What the running program learns of a program it starts that exits with status 3.
QString startedProgramOutcome()
{
    const char* const arguments[] = {"sh", "-c", "exit 3", nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments),
                    environ) != 0)
        return QStringLiteral("not started");
    ChildProcessWatch watch(pid, std::chrono::seconds(1));
    QSignalSpy outcomes(&watch, &ChildProcessWatch::finished);
    if (!outcomes.wait(5000))
        return QStringLiteral("none");
    switch (outcomes.at(0).at(0).value<ChildOutcome>()) {
    case ChildOutcome::Succeeded:
        return QStringLiteral("succeeded");
    case ChildOutcome::Failed:
        return QStringLiteral("failed");
    case ChildOutcome::StillRunning:
        return QStringLiteral("still running");
    }
    return {};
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
            print(QStringLiteral("window shown: table %1, Wayland frame wait %2")
                      .arg(ReadingTable.count())
                      .arg(waylandFrameWait()));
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
std::string g_outOfMemory;
// Whether this run of the probe is the one that shows a fatal error's box.
bool g_boxProcess = false;
// Tells the box process what to do with its box: "report" or "leave".
constexpr const char* kBoxHandling = "PELMORA_PROBE_BOX";

// Whether a block of 256 KiB is a mapping of its own after a larger one has been freed, which
// by default would have raised the threshold for mappings above it.
bool largeBlocksMapped()
{
    // Volatile: the compiler may drop an allocation that nothing reads.
    void* volatile large = std::malloc(4 << 20);
    std::free(large);
    const std::size_t before = mallinfo2().hblkhd;
    void* volatile block = std::malloc(256 << 10);
    const bool mapped = mallinfo2().hblkhd > before;
    std::free(block);
    return mapped;
}

bool sigpipeIgnored()
{
    struct sigaction action
    { };
    sigaction(SIGPIPE, nullptr, &action);
    return action.sa_handler == SIG_IGN;
}

// Reports the error box once it is up, asks every window to repaint while it stays up, then
// presses OK.
void closeBoxWhenShown(int repaints = 0)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(10, [] { closeBoxWhenShown(); });
        return;
    }
    if (repaints == 0)
        print(QStringLiteral("box: %1: %2")
                  .arg(box->windowTitle(), box->text())
                  .toUtf8()
                  .toPercentEncoding(" :!"));
    // Longer than a text cursor's blink.
    if (repaints < 40) {
        for (QWidget* widget : QApplication::allWidgets())
            widget->update();
        QTimer::singleShot(30, [repaints] { closeBoxWhenShown(repaints + 1); });
        return;
    }
    box->button(QMessageBox::Ok)->click();
}

// Reports the events by which the main window would run its own code (its timers, painting,
// layout) from the moment memory is about to run out.
class MainWindowEvents : public QObject
{
public:
    explicit MainWindowEvents(MainWindow* window)
        : QObject(window)
        , m_window(window)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // Never sent by the handler itself while it runs up to the error.
        case QEvent::Timer:
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::LayoutRequest:
            break;
        default:
            return false;
        }
        for (QObject* object = watched; object; object = object->parent()) {
            if (object == m_window) {
                print(QStringLiteral("main window event: %1 to %2")
                          .arg(int(event->type()))
                          .arg(QString::fromLatin1(watched->metaObject()->className())));
                break;
            }
        }
        return false;
    }

private:
    MainWindow* m_window;
};

void runOutOfMemory(MainWindow* window)
{
    // Where the box is shown in this process, it is closed from here.
    QTimer::singleShot(0, [] { closeBoxWhenShown(); });
    qApp->installEventFilter(new MainWindowEvents(window));
    // One of the window's own timers, like the text cursor's blink, due while the box is up.
    auto* timer = new QTimer(window);
    timer->start(100);
    if (g_outOfMemory == "paste") {
        QApplication::clipboard()->setText(QString(5'000'000, u'啊'));
        pelmora::testing::LimitAddressSpace(32);
        QTest::keyClick(window->编辑框1, Qt::Key_V, Qt::ControlModifier);
    } else if (g_outOfMemory == "layout") {
        // The result, 60 million characters in one line, fits; laying it out does not.
        window->编辑框1->setPlainText(QString(60'000, u'啊'));
        std::string separator;
        for (int i = 0; i < 1'000; ++i)
            separator += "\xb0\xa1"; // 啊
        Separator = GbkText(separator);
        pelmora::testing::LimitAddressSpace(600);
        window->按钮1->click();
    } else if (g_outOfMemory == "thread") {
        pelmora::testing::LimitAddressSpace(2);
        QThread* thread = QThread::create([] {});
        thread->start();
    }
    print(QStringLiteral("no error"));
}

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
    print(QStringLiteral("signals: SIGPIPE %1")
              .arg(sigpipeIgnored() ? QStringLiteral("ignored") : QStringLiteral("kills")));
    print(QStringLiteral("started program exiting with 3: ") + startedProgramOutcome());
    // What the programs Pelmora starts would see.
    print(QStringLiteral("environment: Wayland frame wait ") +
          childrensValue("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"));
    print(QStringLiteral("environment: QT_NO_GLIB ") + childrensValue("QT_NO_GLIB"));
    print(QStringLiteral("allocator: large blocks %1")
              .arg(largeBlocksMapped() ? QStringLiteral("mapped") : QStringLiteral("on the heap")));
    if (!g_outOfMemory.empty()) {
        runOutOfMemory(window);
        return;
    }
    if (g_raiseFatalError) {
        print(QStringLiteral("raising a fatal error"));
        RaiseFatalError(1, {"\xca\xfd\xd7\xe9", "数组"});
    }
    Separator = GbkText("-");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

void watchStartUp()
{
    if (g_boxProcess) {
        if (qEnvironmentVariable(kBoxHandling) == QLatin1String("report"))
            QTimer::singleShot(0, [] { closeBoxWhenShown(); });
        return;
    }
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
    pelmora::g_boxProcess = argc > 1 && argv[1] == pelmora::kFatalErrorBoxArgument;
    if (pelmora::g_boxProcess)
        return pelmora::StartRoutine(argc, argv);
    pelmora::g_raiseFatalError = argc > 1 && std::string_view(argv[1]) == "fatal";
    if (argc > 2 && std::string_view(argv[1]) == "out-of-memory")
        pelmora::g_outOfMemory = argv[2];
    // Before anything has started a thread.
    setenv(pelmora::kBoxHandling, pelmora::g_outOfMemory.empty() ? "leave" : "report", 1);
    std::atexit(pelmora::afterExit);
    // A table left over from before must not survive into the window's creation.
    pelmora::LoadReadingTable();
    const int result = pelmora::StartRoutine(argc, argv);
    pelmora::print(QStringLiteral("start routine returned %1").arg(result));
    return result;
}
