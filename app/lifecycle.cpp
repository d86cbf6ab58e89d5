// SPDX-License-Identifier: MIT
#include "app/lifecycle.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>

#include <QEvent>
#include <QIcon>
#include <QTimer>

#include "app/application.h"
#include "app/compositor_restart.h"
#include "app/display_check.h"
#include "app/fatal_error_box_process.h"
#include "app/process_settings.h"
#include "app/qt_translations.h"
#include "app/session_bus_check.h"
#include "core/fatal_error.h"
#include "core/reading_table.h"
#include "ui/boundary/fatal_error_box.h"
#include "ui/desktop/accessibility.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"
#include "ui/window/window_texts.h"

namespace pelmora {
namespace {

constexpr FatalText kWindowNotCreated {
    "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc", "载入启动窗口失败"};

void describeProgram()
{
    // No display name: Qt would append it to every other window title, the error box's too.
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(PELMORA_APP_ID));
    QIcon icon;
    for (const int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/pelmora/icons/pelmora-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
}

// Set once start-up is over: the window is up and the message loop runs.
std::atomic<bool> g_started {false};

// Ends start-up once the window has painted itself for the first time: the threads that
// painting takes (the toolkit's pool for filling large areas) start then.
class StartUpEnd : public QObject
{
public:
    explicit StartUpEnd(QWidget* window)
        : m_window(window)
    {
        m_window->installEventFilter(this);
    }
    ~StartUpEnd() override { m_window->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && !g_started) {
            // After this update has been painted.
            QTimer::singleShot(0, [] { g_started = true; });
        }
        return false;
    }

private:
    QWidget* m_window;
};

// The size of a thread's stack where the thread does not choose it.
std::size_t defaultStackBytes()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::size_t {8} << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

// The fatal errors of the box process itself end it with -1 and no text: the program that
// started it then writes its own text to standard error.
void reportNothing(FatalText) { }

} // namespace

int StartRoutine(int& argc, char** argv)
{
    const std::optional<std::string_view> requestedBox = RequestedFatalErrorBox(argc, argv);
    if (requestedBox)
        SetFatalErrorReporter(reportNothing);
    else
        ShowFatalErrorsInOwnProcess("/proc/self/exe");
    ApplyProcessSettings();
    // Before any thread can start a program that would inherit the descriptor.
    const std::optional<WindowTexts> keptTexts = TextsFromRestart(argc, argv);
    // The environment is decided while the process has no other thread.
    TreatSilentSessionBusAsAbsent();
    UseLongerWaylandFrameWait();
    UseGlibEventLoop();

    // The program takes no command line: the toolkit, which would read options such as
    // -reverse or -stylesheet from it, is handed the program's name alone. It keeps a
    // reference to both for as long as it runs.
    static char fallbackName[] = "pelmora";
    char* toolkitArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int toolkitArgc = 1;

    std::optional<Application> application;
    {
        const DisplayCheck displayCheck;
        application.emplace(toolkitArgc, toolkitArgv);
    }
    // Before the error box can be shown, which would need this connection.
    ConnectToSessionBus();
    LoadQtTranslations();
    describeProgram();
    InstallAccessibleInterfaces();
    if (requestedBox) {
        ShowFatalErrorBox(*requestedBox);
        return 0;
    }

    ReadingTable = TextArray();
    std::atexit(ExitRoutine);

    std::optional<MainWindow> window;
    // Qt reports memory running out while it builds the widgets as std::bad_alloc.
    try {
        window.emplace();
    } catch (const std::bad_alloc&) {
        RaiseFatalError(0, kWindowNotCreated);
    }
    if (keptTexts)
        RestoreWindowTexts(*window, *keptTexts);
    window->showAndActivate();
    KeepTextsAcrossCompositorErrors(*window);
    const StartUpEnd startUpEnd(&*window);

    QApplication::exec();
    return 0;
}

void RaiseThreadNotStarted() noexcept
{
    // Address space only, never touched: it costs no memory.
    const std::size_t stackBytes = defaultStackBytes();
    void* stack = mmap(nullptr, stackBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED)
        RaiseOutOfMemory(stackBytes);
    munmap(stack, stackBytes);
    RaiseFatalError(0, g_started ? FatalText {} : kWindowNotCreated);
}

bool IsThreadNotStartedMessage(const QString& text)
{
    return text.startsWith(QLatin1String("QThread::start: Thread creation error"));
}

void ExitRoutine()
{
    Separator = GbkText();
    ReleaseReadingTable();
}

} // namespace pelmora
