// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include <QUrl>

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
// for kVerdictTime, with the event loop running so that the window stays responsive. It failed when
// it could not be started, or when it ends within that time with a non-zero exit status or by a
// signal. It opened the address when it ends within that time with exit status 0 (a launcher that
// handed the address to a running browser) or is still running when the time is up (a browser that
// has started). An application that GIO activates over D-Bus instead of starting it counts as
// opened once the request is sent: nothing further is told. A program that is still running is
// never killed.
//
// While one open waits, a second one, asked for from the event loop that keeps running, fails at
// once without starting anything. The started program's standard input, output and error are
// /dev/null, and what GLib itself logs during the look-up and the start does not reach standard
// error either.
class LinkOpener
{
public:
    static constexpr std::chrono::milliseconds kVerdictTime {1500};

    bool open(const QUrl& url) const;
};

} // namespace pelmora
