// SPDX-License-Identifier: MIT
#include "app/lifecycle.h"

#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

#include <QIcon>

#include "app/allocation_policy.h"
#include "app/application.h"
#include "app/display_check.h"
#include "app/process_settings.h"
#include "app/qt_translations.h"
#include "app/session_bus_check.h"
#include "app/wayland_frame_wait.h"
#include "core/fatal_error.h"
#include "core/reading_table.h"
#include "ui/boundary/fatal_error_box.h"
#include "ui/desktop/accessibility.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace pelmora {
namespace {

constexpr std::string_view kWindowNotCreated =
    "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc"; // 载入启动窗口失败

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

// The error box, once the address space set aside for it has been given back.
void reportFatalError(std::string_view gbkBoxText)
{
    ReleaseAllocationReserve();
    ShowFatalErrorBox(gbkBoxText);
}

} // namespace

int StartRoutine(int& argc, char** argv)
{
    ApplyProcessSettings();
    // The environment is decided while the process has no other thread.
    TreatSilentSessionBusAsAbsent();
    UseLongerWaylandFrameWait();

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
    SetFatalErrorReporter(reportFatalError);
    InstallAccessibleInterfaces();

    ReadingTable = TextArray();
    std::atexit(ExitRoutine);

    std::optional<MainWindow> window;
    // Qt reports memory running out while it builds the widgets as std::bad_alloc.
    try {
        window.emplace();
    } catch (const std::bad_alloc&) {
        RaiseFatalError(0, kWindowNotCreated);
    }
    window->showAndActivate();

    QApplication::exec();
    return 0;
}

void ExitRoutine()
{
    Separator = GbkText();
    ReleaseReadingTable();
}

} // namespace pelmora
