#include "ui/link_opener.h"

#include <optional>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace pelmora {
namespace {

const QString kMimeType = QStringLiteral("text/html");

// A base folder from an XDG variable, or its default under the home folder. The XDG rules
// ignore a relative path.
QString xdgHome(const char* variable, const QString& underHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + u'/' + underHome;
}

QStringList xdgDirs(const char* variable, const QString& defaults)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = defaults;
    QStringList dirs;
    for (const QString& dir : value.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    }
    return dirs;
}

// The value of `key` in `group` of a desktop-entry-style file.
std::optional<QString> readValue(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    bool inGroup = false;
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == u'[' + group + u']';
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && line.first(equals).trimmed() == key)
            return line.sliced(equals + 1).trimmed();
    }
    return std::nullopt;
}

QStringList mimeappsLists()
{
    QStringList folders;
    folders << xdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
    folders << xdgDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders << xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share")) +
            QStringLiteral("/applications");
    for (const QString& dir :
         xdgDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders << dir + QStringLiteral("/applications");

    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts);
    QStringList lists;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            lists << folder + u'/' + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    }
    return lists;
}

QStringList applicationFolders()
{
    QStringList folders;
    folders << xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share")) +
            QStringLiteral("/applications");
    for (const QString& dir :
         xdgDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

// The path of the desktop entry that opens HTML documents, or empty.
QString htmlDesktopEntry()
{
    const QStringList folders = applicationFolders();
    for (const QString& list : mimeappsLists()) {
        const std::optional<QString> ids =
            readValue(list, QStringLiteral("Default Applications"), kMimeType);
        if (!ids)
            continue;
        for (const QString& id : ids->split(u';', Qt::SkipEmptyParts)) {
            for (const QString& folder : folders) {
                const QString path = folder + u'/' + id.trimmed();
                if (QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return {};
}

// The escapes of a desktop entry string value: \s, \n, \t, \r and \\.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (const QChar next = value[++i]; next.unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default: // not a string escape: the quoting rules may still read it
            out += u'\\';
            out += next;
        }
    }
    return out;
}

bool isUrlOrFileCode(QChar c)
{
    return c == u'u' || c == u'U' || c == u'f' || c == u'F';
}

// The arguments of an Exec line up to its first %u, %U, %f or %F.
QStringList argumentsBeforeFieldCode(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    const auto finish = [&] {
        if (inArgument)
            arguments << current;
        current.clear();
        inArgument = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
                continue;
            }
            if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
                continue;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
            continue;
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
            continue;
        }
        if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (isUrlOrFileCode(code)) {
                // An argument that was only the field code, quoted or not, goes with it.
                if (!current.isEmpty())
                    arguments << current;
                return arguments;
            }
            if (code == u'%') {
                current += u'%';
                inArgument = true;
            }
            continue;
        }
        current += c;
        inArgument = true;
    }
    finish();
    return arguments;
}

} // namespace

LinkOpener::LinkOpener()
    : LinkOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); },
                 [](const QString& program, const QStringList& arguments) {
                     return QProcess::startDetached(program, arguments);
                 })
{ }

LinkOpener::LinkOpener(DesktopOpen desktopOpen, StartProgram startProgram)
    : m_desktopOpen(std::move(desktopOpen))
    , m_startProgram(std::move(startProgram))
{ }

bool LinkOpener::open(const QUrl& url) const
{
    if (m_desktopOpen(url))
        return true;
    const QString entry = htmlDesktopEntry();
    if (entry.isEmpty())
        return false;
    const std::optional<QString> exec =
        readValue(entry, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    if (!exec)
        return false;
    QStringList arguments = argumentsBeforeFieldCode(unescapeValue(*exec));
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    arguments << url.toString(QUrl::FullyEncoded);
    return m_startProgram(program, arguments);
}

} // namespace pelmora
