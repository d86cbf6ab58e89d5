// SPDX-License-Identifier: MIT
#include "ui/link_opener.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

// GIO names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "ui/child_process_watch.h"

namespace pelmora {
namespace {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// Sends this process's standard error to /dev/null while it lives: GLib logs some failures of
// a look-up or a start as warnings there, and the link tells a failure by its colour alone.
class QuietStandardError
{
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        const FileDescriptor null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (m_saved.get() >= 0 && null.get() >= 0)
            ::dup2(null.get(), STDERR_FILENO);
    }
    ~QuietStandardError()
    {
        if (m_saved.get() >= 0)
            ::dup2(m_saved.get(), STDERR_FILENO);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    const FileDescriptor m_saved {::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)};
};

const char* const kHtmlType = "text/html";

// The desktop's default program for the address, or none.
GObjectPtr<GAppInfo> defaultHandler(const QUrl& url)
{
    const QuietStandardError quiet;
    if (url.isLocalFile()) {
        const GObjectPtr<GFile> file(
            g_file_new_for_path(QFile::encodeName(url.toLocalFile()).constData()));
        return GObjectPtr<GAppInfo>(g_file_query_default_handler(file.get(), nullptr, nullptr));
    }
    return GObjectPtr<GAppInfo>(
        g_app_info_get_default_for_uri_scheme(url.scheme().toUtf8().constData()));
}

GObjectPtr<GAppInfo> defaultHtmlApplication(bool mustTakeAddresses)
{
    const QuietStandardError quiet;
    return GObjectPtr<GAppInfo>(g_app_info_get_default_for_type(kHtmlType, mustTakeAddresses));
}

void collectPid(GDesktopAppInfo*, GPid pid, gpointer pids)
{
    static_cast<std::vector<GPid>*>(pids)->push_back(pid);
}

// Starts the program with the address and watches what it does.
bool launch(GAppInfo* application, const QByteArray& uri)
{
    GList uris {const_cast<char*>(uri.constData()), nullptr, nullptr};
    if (!G_IS_DESKTOP_APP_INFO(application)) {
        // Not from a desktop entry, so GIO's word is all there is to go by.
        const QuietStandardError quiet;
        return g_app_info_launch_uris(application, &uris, nullptr, nullptr);
    }

    const FileDescriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    const GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    std::vector<GPid> started;
    gboolean launched = FALSE;
    {
        const QuietStandardError quiet;
        // Not reaped by GLib, so that the exit status is ours to read.
        launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
            G_DESKTOP_APP_INFO(application), &uris, context.get(),
            GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
            collectPid, &started, null.get(), null.get(), null.get(), nullptr);
    }
    bool opened = launched;
    for (const GPid pid : started) {
        const auto limit = launched ? LinkOpener::kVerdictTime : std::chrono::milliseconds(0);
        if (WatchChildProcess(pid, limit) == ChildOutcome::Failed)
            opened = false;
    }
    return opened;
}

} // namespace

bool LinkOpener::open(const QUrl& url) const
{
    // The event loop runs while a started program is watched, so a second press can come in.
    static bool s_opening = false;
    if (s_opening || !url.isValid() || url.isRelative())
        return false;
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())
        return false;
    s_opening = true;
    const auto done = qScopeGuard([] { s_opening = false; });

    const QByteArray uri = url.toEncoded();
    const GObjectPtr<GAppInfo> handler = defaultHandler(url);
    if (handler && launch(handler.get(), uri))
        return true;
    const GObjectPtr<GAppInfo> html = defaultHtmlApplication(!url.isLocalFile());
    if (!html || (handler && g_app_info_equal(handler.get(), html.get())))
        return false;
    return launch(html.get(), uri);
}

} // namespace pelmora
