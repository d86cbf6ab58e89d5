// SPDX-License-Identifier: MIT
#include "ui/desktop/link_opener.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

// GIO names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "ui/desktop/child_environment.h"
#include "ui/desktop/child_process_watch.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;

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
    Q_DISABLE_COPY_MOVE(FileDescriptor)

    int get() const { return m_fd; }

private:
    int m_fd;
};

// Drops what GLib logs for GIO while it lives: GIO logs some failures of a look-up or a start as
// warnings, and the link tells a failure by its colour alone. Errors, which end the process, still
// show.
class QuietGio
{
public:
    QuietGio()
    {
        for (std::size_t i = 0; i < std::size(kDomains); ++i)
            m_handlers[i] = g_log_set_handler(kDomains[i], kLevels, drop, nullptr);
    }
    ~QuietGio()
    {
        for (std::size_t i = 0; i < std::size(kDomains); ++i)
            g_log_remove_handler(kDomains[i], m_handlers[i]);
    }
    Q_DISABLE_COPY_MOVE(QuietGio)

private:
    // GIO's own, and GLib's spawning beneath it.
    static constexpr const char* kDomains[] = {"GLib-GIO", "GLib"};
    static constexpr auto kLevels =
        GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                       G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);

    static void drop(const gchar*, GLogLevelFlags, const gchar*, gpointer) { }

    guint m_handlers[std::size(kDomains)] {};
};

const char* const kHtmlType = "text/html";

// The desktop's default program for the address, or none.
GObjectPtr<GAppInfo> defaultHandler(const QUrl& url)
{
    const QuietGio quiet;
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
    const QuietGio quiet;
    return GObjectPtr<GAppInfo>(g_app_info_get_default_for_type(kHtmlType, mustTakeAddresses));
}

// A launch context that gives the started program the environment the user gave this one,
// where this process runs with values of its own.
GObjectPtr<GAppLaunchContext> launchContext()
{
    GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    for (const ChildVariable& variable : ChildVariables()) {
        if (variable.value)
            g_app_launch_context_setenv(context.get(), variable.name.c_str(),
                                        variable.value->c_str());
        else
            g_app_launch_context_unsetenv(context.get(), variable.name.c_str());
    }
    return context;
}

void collectPid(GDesktopAppInfo*, GPid pid, gpointer pids)
{
    static_cast<std::vector<GPid>*>(pids)->push_back(pid);
}

} // namespace

struct LinkOpener::Pending
{
    explicit Pending(const QUrl& address)
        : url(address)
    { }

    const QUrl url;
    const QByteArray uri = url.toEncoded();
    GObjectPtr<GAppInfo> handler;
    GObjectPtr<GAppInfo> html;
    // The started programs not yet decided on, and whether none of those decided failed.
    int undecided = 0;
    bool opened = true;
};

LinkOpener::LinkOpener(QObject* parent, std::chrono::milliseconds verdictTime)
    : QObject(parent)
    , m_verdictTime(verdictTime)
{ }

LinkOpener::~LinkOpener() = default;

void LinkOpener::open(const QUrl& url)
{
    if (m_pending)
        return;
    m_pending = std::make_unique<Pending>(url);
    if (!url.isValid() || url.isRelative() ||
        (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())) {
        finishLater(false);
        return;
    }
    m_pending->handler = defaultHandler(url);
    if (m_pending->handler)
        launch(m_pending->handler.get(), false);
    else
        tryFallback();
}

void LinkOpener::finishLater(bool opened)
{
    QMetaObject::invokeMethod(
        this,
        [this, opened] {
            m_pending.reset();
            emit finished(opened);
        },
        Qt::QueuedConnection);
}

// Starts the program with the address and watches what it does.
void LinkOpener::launch(GAppInfo* application, bool isFallback)
{
    GList uris {const_cast<char*>(m_pending->uri.constData()), nullptr, nullptr};
    if (!G_IS_DESKTOP_APP_INFO(application)) {
        // Not from a desktop entry, so GIO's word is all there is to go by.
        const GObjectPtr<GAppLaunchContext> context = launchContext();
        const QuietGio quiet;
        const bool opened = g_app_info_launch_uris(application, &uris, context.get(), nullptr);
        QMetaObject::invokeMethod(
            this, [this, opened, isFallback] { launched(opened, isFallback); },
            Qt::QueuedConnection);
        return;
    }

    const FileDescriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    const GObjectPtr<GAppLaunchContext> context = launchContext();
    std::vector<GPid> started;
    gboolean spawned = FALSE;
    {
        const QuietGio quiet;
        // Not reaped by GLib, so that the exit status is ours to read.
        spawned = g_desktop_app_info_launch_uris_as_manager_with_fds(
            G_DESKTOP_APP_INFO(application), &uris, context.get(),
            GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
            collectPid, &started, null.get(), null.get(), null.get(), nullptr);
    }
    // A program started by a launch that failed only needs reaping.
    const auto limit = spawned ? m_verdictTime : 0ms;
    m_pending->undecided = int(started.size());
    m_pending->opened = spawned;
    if (started.empty()) {
        QMetaObject::invokeMethod(
            this, [this, isFallback] { launched(m_pending->opened, isFallback); },
            Qt::QueuedConnection);
        return;
    }
    for (const GPid pid : started) {
        auto* watch = new ChildProcessWatch(pid, limit, this);
        connect(watch, &ChildProcessWatch::finished, this,
                [this, watch, isFallback](ChildOutcome outcome) {
                    watch->deleteLater();
                    if (outcome == ChildOutcome::Failed)
                        m_pending->opened = false;
                    if (--m_pending->undecided == 0)
                        launched(m_pending->opened, isFallback);
                });
    }
}

void LinkOpener::launched(bool opened, bool isFallback)
{
    if (opened || isFallback)
        finishLater(opened);
    else
        tryFallback();
}

void LinkOpener::tryFallback()
{
    Pending& pending = *m_pending;
    pending.html = defaultHtmlApplication(!pending.url.isLocalFile());
    if (!pending.html ||
        (pending.handler && g_app_info_equal(pending.handler.get(), pending.html.get())))
        finishLater(false);
    else
        launch(pending.html.get(), true);
}

} // namespace pelmora
