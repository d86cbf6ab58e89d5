// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>

#include <QObject>
#include <QUrl>

typedef struct _GAppInfo GAppInfo;

namespace pelmora {

// Opens an address in the desktop's own program for it and says truthfully whether that worked.
// It prints nothing and reports nothing to the user.
//
// The program is looked up by GIO, which reads the desktop's mimeapps.list files and desktop
// entries in the XDG folders and expands the entry's Exec line itself:
// 1. The default handler for the address: for a local file the default application for the
//    file's type, for any other address the handler of its scheme (x-scheme-handler/https).
// 2. Where that fails or there is none: the default application for text/html, given the
//    address (for an address other than a local file, one that takes addresses). It is not
//    tried again when it is the very program that has just failed.
// A local file that does not exist is not opened at all, and an invalid address neither.
//
// When a start counts as opened: GIO does not wait for the program it starts, and a launcher
// that finds no browser exits at once with a non-zero status. So the started program is watched
// for the verdict time, while the event loop goes on. It failed when it could not be started, or
// when it ends within that time with a non-zero exit status or by a signal. It opened the address
// when it ends within that time with exit status 0 (a launcher that handed the address to a
// running browser) or is still running when the time is up (a browser that has started). An
// application that GIO activates over D-Bus instead of starting it counts as opened once the
// request is sent: nothing further is told. A program that is still running is never killed,
// also when the opener is destroyed before its verdict.
//
// The started program's standard input, output and error are /dev/null, and what GIO itself logs
// during the look-up and the start is dropped by a log handler of its own.
class LinkOpener : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kVerdictTime {1500};

    explicit LinkOpener(QObject* parent = nullptr,
                        std::chrono::milliseconds verdictTime = kVerdictTime);
    ~LinkOpener() override;

    // Starts opening `url` and returns at once; finished() follows once, always from the event
    // loop, also where the address could not even be tried. While an opening is pending another
    // is ignored: it starts nothing and has no verdict of its own, since the page asked for is
    // already on its way.
    virtual void open(const QUrl& url);

signals:
    void finished(bool opened);

protected:
    // Ends the pending opening with its verdict, from the event loop; an opener that stands in
    // for this one gives its verdicts through it.
    void finishLater(bool opened);

private:
    struct Pending;

    void launch(GAppInfo* application, bool isFallback);
    void launched(bool opened, bool isFallback);
    void tryFallback();

    const std::chrono::milliseconds m_verdictTime;
    // The opening under way, from open() to its verdict.
    std::unique_ptr<Pending> m_pending;
};

} // namespace pelmora
