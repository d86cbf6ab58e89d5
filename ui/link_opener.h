#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace pelmora {

// Opens a web address in the desktop's browser and says whether that worked. Nothing is
// reported to the user either way.
//
// First the desktop's own handler for the address (QDesktopServices::openUrl). Where that
// fails, the program the desktop registers for HTML documents, looked up as xdg-mime looks it
// up:
// - The mimeapps.list files are read in this order: $XDG_CONFIG_HOME (default ~/.config), each
//   of $XDG_CONFIG_DIRS (default /etc/xdg), $XDG_DATA_HOME/applications (default
//   ~/.local/share/applications), each of $XDG_DATA_DIRS/applications (default /usr/local/share
//   and /usr/share); in each folder "<desktop>-mimeapps.list" for every name in
//   $XDG_CURRENT_DESKTOP, lowercased, comes before "mimeapps.list".
// - In each file, the desktop entries that [Default Applications] lists for text/html are tried
//   in order; the first one found in an applications folder of $XDG_DATA_HOME or
//   $XDG_DATA_DIRS is the one. A file whose entries are all missing passes on to the next file.
// - The entry's Exec line is split into arguments by the desktop entry quoting rules and cut
//   at its first field code %u, %U, %f or %F: that code and everything after it is dropped.
//   Other field codes before it are removed and "%%" stands for "%". The address is appended
//   as one argument, and the first argument is started as a program, directly, without a
//   shell.
// - No entry, an entry without an Exec line, an Exec line with no program, or a program that
//   cannot be started: the address is not opened.
class LinkOpener
{
public:
    // Hands the address to the desktop's handler; false when there is none or it failed.
    using DesktopOpen = std::function<bool(const QUrl& url)>;
    // Starts a program detached from this one; false when it could not be started.
    using StartProgram = std::function<bool(const QString& program, const QStringList& arguments)>;

    // The desktop's handler and QProcess::startDetached.
    LinkOpener();
    LinkOpener(DesktopOpen desktopOpen, StartProgram startProgram);

    bool open(const QUrl& url) const;

private:
    DesktopOpen m_desktopOpen;
    StartProgram m_startProgram;
};

} // namespace pelmora
